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
</context>
</TS>
