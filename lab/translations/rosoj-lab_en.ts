<?xml version="1.0" encoding="utf-8"?>
<!-- SPDX-License-Identifier: GPL-3.0-or-later -->
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="ru_RU">
<context>
    <name>Lab</name>
    <message>
        <source>РОС-ОЖ: лаборатория</source>
        <translation>ROS-OZh: the lab</translation>
    </message>
    <message>
        <source>Исходные данные</source>
        <translation>Inputs</translation>
    </message>
    <message>
        <source>Метод</source>
        <translation>Method</translation>
    </message>
    <message>
        <source>РОС-ОЖ: с ожиданием</source>
        <translation>ROS-OZh: stop-and-wait</translation>
    </message>
    <message>
        <source>Станция А посылает блок и ждёт ответа; на запрос повторяет его, на квитанцию шлёт следующий.</source>
        <translation>Station A sends a block and waits for the answer; on a re-request it sends it again, on a receipt the next one.</translation>
    </message>
    <message>
        <source>РОС-НПбл: непрерывная передача с блокировкой</source>
        <translation>ROS-NPbl: continuous transmission, go-back</translation>
    </message>
    <message>
        <source>Станция А передаёт без пауз; после искажённого блока Б отбрасывает следующие, пока А не вернётся к нему.</source>
        <translation>Station A sends without pauses; after a corrupted block B drops those that follow until A goes back to it.</translation>
    </message>
    <message>
        <source>РОС-АП: непрерывная передача с адресным переспросом</source>
        <translation>ROS-AP: continuous transmission, selective repeat</translation>
    </message>
    <message>
        <source>Станция А передаёт без пауз; Б принимает каждый целый блок и переспрашивает только искажённые.</source>
        <translation>Station A sends without pauses; B takes every intact block and asks again only for corrupted ones.</translation>
    </message>
    <message>
        <source>Длина информационной части k</source>
        <translation>Data length k</translation>
    </message>
    <message>
        <source>Число блоков N</source>
        <translation>Number of blocks N</translation>
    </message>
    <message>
        <source>Параметр ошибок p</source>
        <translation>Error parameter p</translation>
    </message>
    <message>
        <source>вероятность ошибки в бите %1</source>
        <translation>bit error probability %1</translation>
    </message>
    <message>
        <source>Время на ответ R, символов</source>
        <translation>Round trip R, in characters</translation>
    </message>
    <message>
        <source>Правило искажений</source>
        <translation>Corruption rule</translation>
    </message>
    <message>
        <source>Демонстрация</source>
        <translation>Demonstration</translation>
    </message>
    <message>
        <source>Эксперимент</source>
        <translation>Experiment</translation>
    </message>
    <message>
        <source>Начальное число (пусто — по часам)</source>
        <translation>Seed (empty: the clock)</translation>
    </message>
    <message>
        <source>Пуск</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Пауза</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Продолжить</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>Шаг</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Полный прогон</source>
        <translation>Full run</translation>
    </message>
    <message>
        <source>Темп, мс на передачу</source>
        <translation>Pace, ms per transmission</translation>
    </message>
    <message>
        <source>Язык</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Теория</source>
        <translation>Theory</translation>
    </message>
    <message>
        <source>Сохранить передачи (CSV)…</source>
        <translation>Save transmissions (CSV)…</translation>
    </message>
    <message>
        <source>Сохранить график (PNG)…</source>
        <translation>Save chart (PNG)…</translation>
    </message>
    <message>
        <source>Сохранить график (SVG)…</source>
        <translation>Save chart (SVG)…</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Запись передач в CSV</source>
        <translation>Writing the transmissions as CSV</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Русский</source>
        <translation>Русский</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Готово к пуску</source>
        <translation>Ready to start</translation>
    </message>
    <message>
        <source>Идёт передача</source>
        <translation>Transmitting</translation>
    </message>
    <message>
        <source>На паузе</source>
        <translation>Paused</translation>
    </message>
    <message>
        <source>Полный прогон идёт</source>
        <translation>Full run in progress</translation>
    </message>
    <message>
        <source>Передача окончена</source>
        <translation>Transmission complete</translation>
    </message>
    <message>
        <source>Остановлено</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>Диаграмма передачи</source>
        <translation>Transmission diagram</translation>
    </message>
    <message>
        <source>Станция А</source>
        <translation>Station A</translation>
    </message>
    <message>
        <source>Станция Б</source>
        <translation>Station B</translation>
    </message>
    <message>
        <source>Квитанция</source>
        <translation>Receipt</translation>
    </message>
    <message>
        <source>Запрос</source>
        <translation>Re-request</translation>
    </message>
    <message>
        <source>доставлен</source>
        <translation>delivered</translation>
    </message>
    <message>
        <source>искажён, запрос</source>
        <translation>corrupted, re-requested</translation>
    </message>
    <message>
        <source>отброшен</source>
        <translation>discarded</translation>
    </message>
    <message>
        <source>простой</source>
        <translation>idle</translation>
    </message>
    <message>
        <source>Таблица передач</source>
        <translation>Transmissions</translation>
    </message>
    <message>
        <source>Интервал</source>
        <translation>Slot</translation>
    </message>
    <message>
        <source>Блок</source>
        <translation>Block</translation>
    </message>
    <message>
        <source>Целый</source>
        <translation>Intact</translation>
    </message>
    <message>
        <source>Итог</source>
        <translation>Outcome</translation>
    </message>
    <message>
        <source>да</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>no</translation>
    </message>
    <message>
        <source>нет</source>
        <comment>none</comment>
        <translation>none</translation>
    </message>
    <message>
        <source>Показатели</source>
        <translation>Figures</translation>
    </message>
    <message>
        <source>Доставлено блоков</source>
        <translation>Blocks delivered</translation>
    </message>
    <message>
        <source>Переспросов</source>
        <translation>Re-requests</translation>
    </message>
    <message>
        <source>Отброшено</source>
        <translation>Discarded</translation>
    </message>
    <message>
        <source>Передач</source>
        <translation>Transmissions</translation>
    </message>
    <message>
        <source>Время, символов</source>
        <translation>Time, characters</translation>
    </message>
    <message>
        <source>Пропускная способность (опыт)</source>
        <translation>Throughput (measured)</translation>
    </message>
    <message>
        <source>Пропускная способность (теория)</source>
        <translation>Throughput (theory)</translation>
    </message>
    <message>
        <source>Ожидаемое число переспросов</source>
        <translation>Expected re-requests</translation>
    </message>
    <message>
        <source>Отклонение z</source>
        <translation>Deviation z</translation>
    </message>
    <message>
        <source>Лучшая длина k</source>
        <translation>Best length k</translation>
    </message>
    <message>
        <source>Начальное число</source>
        <translation>Seed</translation>
    </message>
    <message>
        <source>Пропускная способность от k</source>
        <translation>Throughput against k</translation>
    </message>
    <message>
        <source>длина информационной части k</source>
        <translation>data length k</translation>
    </message>
    <message>
        <source>пропускная способность η</source>
        <translation>throughput η</translation>
    </message>
    <message>
        <source>опыт</source>
        <translation>measured</translation>
    </message>
    <message>
        <source>k_опт</source>
        <translation>k_opt</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>'%1': длина информационной части не может быть меньше 0</source>
        <translation>'%1': the data length cannot be less than 0</translation>
    </message>
    <message>
        <source>'%1': число блоков должно быть не меньше 1</source>
        <translation>'%1': the number of blocks must be at least 1</translation>
    </message>
    <message>
        <source>'%1': время на ответ должно быть от 0 до 1000000000000</source>
        <translation>'%1': the round trip must be from 0 to 1000000000000</translation>
    </message>
    <message>
        <source>'%1': начальное число должно быть целым</source>
        <translation>'%1': the seed must be a whole number</translation>
    </message>
    <message>
        <source>При таких k и p ни один блок не дойдёт целым: прогон не кончится</source>
        <translation>With this k and p no block ever arrives intact: the run would never end</translation>
    </message>
    <message>
        <source>Не удалось записать '%1': %2</source>
        <translation>Cannot write '%1': %2</translation>
    </message>
    <message>
        <source>Показатели последнего прогона: данные с тех пор изменены</source>
        <translation>Figures of the last run: the inputs have changed since</translation>
    </message>
    <message>
        <source>k</source>
        <translation>k</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>p</source>
        <translation>p</translation>
    </message>
    <message>
        <source>R</source>
        <translation>R</translation>
    </message>
    <message>
        <source>мало переспросов: z не читается как нормальное</source>
        <translation>few re-requests: z does not read as normal</translation>
    </message>
    <message>
        <source>Теория для введённых данных</source>
        <translation>Theory of the inputs</translation>
    </message>
    <message>
        <source>Длина блока L, символов</source>
        <translation>Block length L, characters</translation>
    </message>
    <message>
        <source>Доля искажающих значений q</source>
        <translation>Share of corrupting draws q</translation>
    </message>
    <message>
        <source>Блок доходит целым: P</source>
        <translation>A block arrives intact: P</translation>
    </message>
    <message>
        <source>Интервалов до ответа h</source>
        <translation>Slots until the answer h</translation>
    </message>
    <message>
        <source>Пропускная способность η</source>
        <translation>Throughput η</translation>
    </message>
    <message>
        <source>Ожидаемое число переспросов для N</source>
        <translation>Expected re-requests for N</translation>
    </message>
    <message>
        <source>Ожидаемое число отброшенных</source>
        <translation>Expected discarded blocks</translation>
    </message>
    <message>
        <source>Ожидаемое время, символов</source>
        <translation>Expected time, characters</translation>
    </message>
    <message>
        <source>ожидание ответа</source>
        <translation>waiting for the answer</translation>
    </message>
    <message>
        <source>Журнал прогонов</source>
        <translation>Journal of runs</translation>
    </message>
    <message>
        <source>Очистить журнал</source>
        <translation>Clear the journal</translation>
    </message>
    <message>
        <source>Копировать журнал</source>
        <translation>Copy the journal</translation>
    </message>
    <message>
        <source>Сохранить журнал (CSV)…</source>
        <translation>Save the journal (CSV)…</translation>
    </message>
    <message>
        <source>Правило</source>
        <translation>Rule</translation>
    </message>
    <message>
        <source>q</source>
        <translation>q</translation>
    </message>
    <message>
        <source>h</source>
        <translation>h</translation>
    </message>
    <message>
        <source>Доставлено</source>
        <translation>Delivered</translation>
    </message>
    <message>
        <source>Ожидалось переспросов</source>
        <translation>Expected re-requests</translation>
    </message>
    <message>
        <source>σ переспросов</source>
        <translation>σ of re-requests</translation>
    </message>
    <message>
        <source>z</source>
        <translation>z</translation>
    </message>
    <message>
        <source>Время</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>η (опыт)</source>
        <translation>η (measured)</translation>
    </message>
    <message>
        <source>η (теория)</source>
        <translation>η (theory)</translation>
    </message>
    <message>
        <source>До конца</source>
        <translation>To the end</translation>
    </message>
    <message>
        <source>Пропускная способность от k — демонстрация, p = %1 (%2), R = %3</source>
        <translation>Throughput against k — demonstration, p = %1 (%2), R = %3</translation>
    </message>
    <message>
        <source>Пропускная способность от k — эксперимент, p = %1 (%2), R = %3</source>
        <translation>Throughput against k — experiment, p = %1 (%2), R = %3</translation>
    </message>
    <message>
        <source>; опыт при N = %1</source>
        <translation>; measured with N = %1</translation>
    </message>
    <message>
        <source>%2: '%1' — не целое число</source>
        <translation>%2: '%1' is not a whole number</translation>
    </message>
    <message>
        <source>'%1': длина информационной части должна быть целым числом от 0 до 1000000</source>
        <translation>'%1': the data length must be a whole number from 0 to 1000000</translation>
    </message>
    <message>
        <source>Прогон слишком долог: ожидается около %1 передач, примерно %2 ч. Уменьшите N или k или возьмите меньшую вероятность ошибки</source>
        <translation>The run would take far too long: some %1 transmissions are expected, about %2 h. Take a smaller N or k, or a lower error probability</translation>
    </message>
    <message>
        <source>Время прогона не уместится в счётчик: ожидается около %1 передач. Уменьшите N или R</source>
        <translation>The run's time would not fit its count: some %1 transmissions are expected. Take a smaller N or R</translation>
    </message>
    <message>
        <source>Блок доходит целым с вероятностью около 10^%1: прогон не кончится. Уменьшите k или возьмите меньшую вероятность ошибки</source>
        <translation>A block arrives intact with a chance of about 10^%1: the run would never end. Take a smaller k or a lower error probability</translation>
    </message>
    <message>
        <source>При таком параметре ошибок ответов ни один ответ не дойдёт до станции А: прогон не кончится</source>
        <translation>With this error parameter of the answers no answer ever reaches station A: the run would never end</translation>
    </message>
    <message>
        <source>РОС-НПбл с окном не меньше числа номеров может принять копию за новый блок и ждать блока, которого у станции А уже нет: возьмите окно меньше числа номеров</source>
        <translation>Go-back with a window of at least the numbering can take a copy for new data and then wait for a block station A no longer holds: take a window below the numbering</translation>
    </message>
    <message>
        <source>Для этих настроек у теории нет точной формулы, и длина прогона не известна: полный прогон не начат</source>
        <translation>The theory has no exact formula for these settings, so the run's length is not known: the full run is not begun</translation>
    </message>
    <message>
        <source>принят за другой</source>
        <translation>taken for another</translation>
    </message>
    <message>
        <source>Окно W, блоков</source>
        <translation>Window W, blocks</translation>
    </message>
    <message>
        <source>Сколько блоков станция А может передать, не зная, что они доставлены (РОС-НПбл и РОС-АП); пусто — без ограничения</source>
        <translation>How many blocks station A may send without knowing them delivered (go-back and selective); empty: unlimited</translation>
    </message>
    <message>
        <source>Номера по модулю M</source>
        <translation>Numbers modulo M</translation>
    </message>
    <message>
        <source>Блок несёт свой номер по модулю M, и только его видят станции; M = 1 — без номера; пусто — полный номер блока</source>
        <translation>A block carries its number modulo M, all the stations see of it; M = 1: no number; empty: the block's full number</translation>
    </message>
    <message>
        <source>Параметр ошибок ответов pa</source>
        <translation>Answers' error parameter pa</translation>
    </message>
    <message>
        <source>Квитанции и запросы идут по своей линии, искажённый ответ теряется; «нет» — ответы не искажаются</source>
        <translation>Receipts and re-requests cross a line of their own, and a corrupted answer is lost; «none»: answers are never corrupted</translation>
    </message>
    <message>
        <source>Таймер T, символов</source>
        <translation>Timer T, characters</translation>
    </message>
    <message>
        <source>Сколько символов после конца блока станция А ждёт ответа, прежде чем передать блок снова; пусто — ждёт всегда</source>
        <translation>How many character times after a block's end station A waits for its answer before it sends the block again; empty: it waits for ever</translation>
    </message>
    <message>
        <source>без ограничения</source>
        <translation>unlimited</translation>
    </message>
    <message>
        <source>'%1': окно — целое число не меньше 1 (пусто — без ограничения)</source>
        <translation>'%1': the window is a whole number of at least 1 (empty: unlimited)</translation>
    </message>
    <message>
        <source>'%1': число номеров M — целое число не меньше 1 (пусто — полный номер)</source>
        <translation>'%1': the numbering M is a whole number of at least 1 (empty: the full number)</translation>
    </message>
    <message>
        <source>'%1': таймер — целое число от 0 до 1000000000000 (пусто — без таймера)</source>
        <translation>'%1': the timer is a whole number from 0 to 1000000000000 (empty: no timer)</translation>
    </message>
    <message>
        <source>Потерянный ответ станция А замечает только по таймеру: задайте таймер T</source>
        <translation>Station A notices a lost answer only by its timer: set the timer T</translation>
    </message>
    <message>
        <source>'%1': у РОС-ОЖ таймер должен быть не короче времени на ответ R, иначе он сработает раньше ответа</source>
        <translation>'%1': with decision feedback with waiting the timer must be no shorter than the round trip R, or it runs out before the answer comes</translation>
    </message>
    <message>
        <source>У РОС-ОЖ станция А держит один блок, окно всегда 1: оставьте поле окна пустым</source>
        <translation>With decision feedback with waiting station A holds one block, a window of 1 always: leave the window empty</translation>
    </message>
    <message>
        <source>'%1': РОС-НПбл и РОС-АП нужны хотя бы два номера (M ≥ 2)</source>
        <translation>'%1': go-back and selective need at least two numbers (M ≥ 2)</translation>
    </message>
    <message>
        <source>W</source>
        <translation>W</translation>
    </message>
    <message>
        <source>M</source>
        <translation>M</translation>
    </message>
    <message>
        <source>pa</source>
        <translation>pa</translation>
    </message>
    <message>
        <source>T</source>
        <translation>T</translation>
    </message>
    <message>
        <source>Искажены по выбору (передачи)</source>
        <translation>Chosen corrupted (transmissions)</translation>
    </message>
    <message>
        <source>Потеряны по выбору (ответы)</source>
        <translation>Chosen lost (answers)</translation>
    </message>
    <message>
        <source>Принято за другой блок</source>
        <translation>Taken for another block</translation>
    </message>
    <message>
        <source>Потеряно ответов</source>
        <translation>Answers lost</translation>
    </message>
    <message>
        <source>Срабатываний таймера</source>
        <translation>Timers run out</translation>
    </message>
    <message>
        <source>приближение: точной формулы для этих настроек нет</source>
        <translation>an approximation: no exact formula for these settings</translation>
    </message>
    <message>
        <source>W</source>
        <translation>W</translation>
    </message>
    <message>
        <source>M</source>
        <translation>M</translation>
    </message>
    <message>
        <source>pa</source>
        <translation>pa</translation>
    </message>
    <message>
        <source>T</source>
        <translation>T</translation>
    </message>
    <message>
        <source>Искажены по выбору</source>
        <translation>Chosen corrupted</translation>
    </message>
    <message>
        <source>Потеряны по выбору</source>
        <translation>Chosen lost</translation>
    </message>
    <message>
        <source>Принято за другой</source>
        <translation>Taken for another</translation>
    </message>
    <message>
        <source>Потеряно ответов</source>
        <translation>Answers lost</translation>
    </message>
    <message>
        <source>Срабатываний таймера</source>
        <translation>Timers run out</translation>
    </message>
    <message>
        <source>; %1</source>
        <translation>; %1</translation>
    </message>
    <message>
        <source>приближение</source>
        <translation>approximation</translation>
    </message>
    <message>
        <source>Передача встала: станция Б ждёт блок, которого у станции А уже нет, и ни ответ, ни таймер этого не изменят</source>
        <translation>The transmission is stuck: station B waits for a block station A no longer holds, and no answer or timer will change that</translation>
    </message>
    <message>
        <source>Прогон остановлен: время передачи больше не уместится в счётчик</source>
        <translation>The run is stopped: its time would no longer fit in the counter</translation>
    </message>
    <message>
        <source>Исказить следующую передачу</source>
        <translation>Corrupt the next transmission</translation>
    </message>
    <message>
        <source>Потерять следующий ответ</source>
        <translation>Lose the next answer</translation>
    </message>
    <message>
        <source>Выбранные сбои</source>
        <translation>Chosen faults</translation>
    </message>
    <message>
        <source>Очистить сбои</source>
        <translation>Clear the faults</translation>
    </message>
    <message>
        <source>передача %1 искажена</source>
        <translation>transmission %1 corrupted</translation>
    </message>
    <message>
        <source>ответ %1 потерян</source>
        <translation>answer %1 lost</translation>
    </message>
    <message>
        <source>сбоев не выбрано</source>
        <translation>no faults chosen</translation>
    </message>
    <message>
        <source>Сохранить сценарий…</source>
        <translation>Save the scenario…</translation>
    </message>
    <message>
        <source>Открыть сценарий…</source>
        <translation>Open a scenario…</translation>
    </message>
    <message>
        <source>Сценарии</source>
        <translation>Scenarios</translation>
    </message>
    <message>
        <source>РОС-ОЖ: потерянная квитанция без номера (M = 1)</source>
        <translation>Waiting: a lost receipt with no number (M = 1)</translation>
    </message>
    <message>
        <source>РОС-ОЖ: потерянная квитанция, номера по модулю 2 (M = 2)</source>
        <translation>Waiting: a lost receipt, numbers modulo 2 (M = 2)</translation>
    </message>
    <message>
        <source>РОС-НПбл: окно равно числу номеров (W = M = 4)</source>
        <translation>Go-back: the window equals the numbering (W = M = 4)</translation>
    </message>
    <message>
        <source>РОС-АП: окно больше половины номеров (W = 3, M = 4)</source>
        <translation>Selective: a window above half the numbering (W = 3, M = 4)</translation>
    </message>
    <message>
        <source>Файл не прочитан как JSON: %1</source>
        <translation>The file does not read as JSON: %1</translation>
    </message>
    <message>
        <source>Это не сценарий РОС-ОЖ: нет поля "format": "rosoj-scenario"</source>
        <translation>This is not a ROS-OZh scenario: it has no "format": "rosoj-scenario"</translation>
    </message>
    <message>
        <source>Версия сценария %1 этой программе не известна (она читает версию 1)</source>
        <translation>The scenario's version %1 is not one this program knows (it reads version 1)</translation>
    </message>
    <message>
        <source>В сценарии лишнее поле "%1"</source>
        <translation>The scenario has a field it should not: "%1"</translation>
    </message>
    <message>
        <source>В сценарии нет поля "%1"</source>
        <translation>The scenario lacks the field "%1"</translation>
    </message>
    <message>
        <source>Поле "%1" сценария должно быть целым числом</source>
        <translation>The scenario's field "%1" must be a whole number</translation>
    </message>
    <message>
        <source>Поле "%1" сценария должно быть текстом</source>
        <translation>The scenario's field "%1" must be a text</translation>
    </message>
    <message>
        <source>Поле "%1" сценария должно быть списком целых чисел не меньше 0</source>
        <translation>The scenario's field "%1" must be a list of whole numbers of at least 0</translation>
    </message>
    <message>
        <source>Поле "%1" сценария: значение '%2' лаборатория не принимает</source>
        <translation>The scenario's field "%1": the lab does not take the value '%2'</translation>
    </message>
    <message>
        <source>Не удалось прочитать '%1': %2</source>
        <translation>Could not read '%1': %2</translation>
    </message>
    <message>
        <source>Три метода рядом</source>
        <translation>Three methods side by side</translation>
    </message>
    <message>
        <source>Одно начальное число для всех трёх методов; Шаг продвигает каждый на один интервал времени линии (L символов)</source>
        <translation>One seed for all three methods; Step moves each one slot of line time (L characters) on</translation>
    </message>
    <message>
        <source>Обозначения</source>
        <translation>Legend</translation>
    </message>
    <message>
        <source>ответ потерян</source>
        <translation>answer lost</translation>
    </message>
    <message>
        <source>таймер сработал</source>
        <translation>timer ran out</translation>
    </message>
    <message>
        <source>копия, отброшена</source>
        <translation>a copy, dropped</translation>
    </message>
    <message>
        <source>принят за другой блок</source>
        <translation>taken for another block</translation>
    </message>
    <message>
        <source>Номер</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>Ответ</source>
        <translation>Answer</translation>
    </message>
    <message>
        <source>Причина</source>
        <translation>Why sent</translation>
    </message>
    <message>
        <source>Отметки</source>
        <translation>Marks</translation>
    </message>
    <message>
        <source>потерян</source>
        <translation>lost</translation>
    </message>
    <message>
        <source>новый</source>
        <translation>new</translation>
    </message>
    <message>
        <source>по запросу</source>
        <translation>after a re-request</translation>
    </message>
    <message>
        <source>по таймеру</source>
        <translation>after its timer</translation>
    </message>
    <message>
        <source>возврат</source>
        <translation>sent again after going back</translation>
    </message>
    <message>
        <source>Состояние станций</source>
        <translation>The stations now</translation>
    </message>
    <message>
        <source>Станция А: base = %1, next = %2</source>
        <translation>Station A: base = %1, next = %2</translation>
    </message>
    <message>
        <source>окно W = %1</source>
        <translation>window W = %1</translation>
    </message>
    <message>
        <source>Очередь на повтор</source>
        <translation>Queue to send again</translation>
    </message>
    <message>
        <source>Станция Б ждёт блок %1</source>
        <translation>Station B expects block %1</translation>
    </message>
    <message>
        <source>отбрасывает всё до блока %1</source>
        <translation>drops everything until block %1</translation>
    </message>
    <message>
        <source>и далее</source>
        <translation>and more</translation>
    </message>
    <message>
        <source>отправлен, не подтверждён</source>
        <translation>sent, not known delivered</translation>
    </message>
    <message>
        <source>подтверждён</source>
        <translation>known delivered</translation>
    </message>
    <message>
        <source>в очереди на повтор</source>
        <translation>queued to send again</translation>
    </message>
    <message>
        <source>свободное место в окне</source>
        <translation>room in the window</translation>
    </message>
    <message>
        <source>ожидается</source>
        <translation>expected</translation>
    </message>
    <message>
        <source>принят, ждёт предыдущих</source>
        <translation>received, waiting for the ones before</translation>
    </message>
    <message>
        <source>не принят</source>
        <translation>not received</translation>
    </message>
    <message>
        <source>блок %1, номер %2</source>
        <translation>block %1, number %2</translation>
    </message>
    <message>
        <source>не задан</source>
        <translation>not set</translation>
    </message>
    <message>
        <source>Загрузка '%1' прервана: файл не сохранён</source>
        <translation>The download of '%1' was interrupted: the file is not saved</translation>
    </message>
</context>
</TS>
