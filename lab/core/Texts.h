// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every text a user reads in the lab, in Russian, as the simulator speaks, each under a key.
// The sources are marked for Qt's translation tools (the "Lab" context of the lab's catalogue),
// so the desktop program translates them with QCoreApplication::translate("Lab", source) and
// the page takes the same catalogue: one list of strings for both faces.
//
// The marker is Qt's own name, defined here as the plain text it marks, since this library links
// no Qt; lupdate finds the texts by it.
#include <string>
#include <string_view>
#include <vector>

#ifndef QT_TRANSLATE_NOOP
// Outside Qt this macro keeps only the text and drops the scope, so each entry of kTexts holds a
// plain string literal that TextSource's one-argument constructor converts. The #ifndef leaves in
// place a definition already made by Qt's headers, which also yields the text.
#define QT_TRANSLATE_NOOP(scope, text) text
#endif
#ifndef QT_TRANSLATE_NOOP3
// Expands to a braced pair that selects TextSource's two-argument constructor, taking a source and
// a disambiguation. The table uses it where one source text must be told apart by a comment, as
// for the two entries whose comment is "none".
#define QT_TRANSLATE_NOOP3(scope, text, comment) {text, comment}
#endif

namespace lab {

// Every QT_TRANSLATE_NOOP call in kTexts names this same context as a literal. A face that looks
// up a translation must pass this same value, since the translations are filed under it.
inline constexpr const char* kTextContext = "Lab";

// A text's Russian source (UTF-8), and, where one Russian word says two things that English
// says differently, the comment that tells the translations apart («нет»: "no", or "none").
struct TextSource {
    // The source as written in the table; every entry of kTexts sets it from a literal, so it is
    // never null there.
    const char* text;
    // Stays null unless the two-argument constructor is used.
    const char* comment = nullptr;

    // The constructor is not explicit, so a bare literal from QT_TRANSLATE_NOOP becomes a
    // TextSource inside the table's braces. Being constexpr, it lets kTexts be built at compile
    // time.
    constexpr TextSource(const char* source) noexcept : text(source) {}
    // Selected by the brace pair that QT_TRANSLATE_NOOP3 expands to.
    constexpr TextSource(const char* source, const char* disambiguation) noexcept
        : text(source), comment(disambiguation)
    {
    }
};

// One row of the catalogue: its key and the source a face translates.
struct TextEntry {
    // Compared by content in FindText and Text, so equal keys match whatever their address.
    std::string_view key;
    // Built either from a lone literal or from a brace pair, through TextSource's two
    // constructors.
    TextSource source;
};

// Keys are stable names; a face asks for a text by its key (Text below fails to compile on a
// key that is not here).
inline constexpr TextEntry kTexts[] = {
    // The window and its parts
    {"title", QT_TRANSLATE_NOOP("Lab", "РОС-ОЖ: лаборатория")},
    {"inputs", QT_TRANSLATE_NOOP("Lab", "Исходные данные")},
    {"method", QT_TRANSLATE_NOOP("Lab", "Метод")},
    {"method.wait", QT_TRANSLATE_NOOP("Lab", "РОС-ОЖ: с ожиданием")},
    {"method.wait.about",
     QT_TRANSLATE_NOOP("Lab",
                       "Станция А посылает блок и ждёт ответа; на запрос повторяет его, на квитанцию шлёт следующий.")},
    {"method.goback", QT_TRANSLATE_NOOP("Lab", "РОС-НПбл: непрерывная передача с блокировкой")},
    {"method.goback.about",
     QT_TRANSLATE_NOOP(
         "Lab",
         "Станция А передаёт без пауз; после искажённого блока Б отбрасывает следующие, пока А не вернётся к нему.")},
    {"method.selective", QT_TRANSLATE_NOOP("Lab", "РОС-АП: непрерывная передача с адресным переспросом")},
    {"method.selective.about",
     QT_TRANSLATE_NOOP(
         "Lab", "Станция А передаёт без пауз; Б принимает каждый целый блок и переспрашивает только искажённые.")},
    {"k", QT_TRANSLATE_NOOP("Lab", "Длина информационной части k")},
    {"blocks", QT_TRANSLATE_NOOP("Lab", "Число блоков N")},
    {"p", QT_TRANSLATE_NOOP("Lab", "Параметр ошибок p")},
    {"p.bits", QT_TRANSLATE_NOOP("Lab", "вероятность ошибки в бите %1")},
    {"delay", QT_TRANSLATE_NOOP("Lab", "Время на ответ R, символов")},
    {"rule", QT_TRANSLATE_NOOP("Lab", "Правило искажений")},
    {"rule.demonstration", QT_TRANSLATE_NOOP("Lab", "Демонстрация")},
    {"rule.experiment", QT_TRANSLATE_NOOP("Lab", "Эксперимент")},
    {"seed", QT_TRANSLATE_NOOP("Lab", "Начальное число (пусто — по часам)")},
    // Controls
    {"start", QT_TRANSLATE_NOOP("Lab", "Пуск")},
    {"pause", QT_TRANSLATE_NOOP("Lab", "Пауза")},
    {"resume", QT_TRANSLATE_NOOP("Lab", "Продолжить")},
    {"step", QT_TRANSLATE_NOOP("Lab", "Шаг")},
    {"stop", QT_TRANSLATE_NOOP("Lab", "Стоп")},
    {"full", QT_TRANSLATE_NOOP("Lab", "Полный прогон")},
    {"pace", QT_TRANSLATE_NOOP("Lab", "Темп, мс на передачу")},
    {"language", QT_TRANSLATE_NOOP("Lab", "Язык")},
    {"help", QT_TRANSLATE_NOOP("Lab", "Теория")},
    {"export.log", QT_TRANSLATE_NOOP("Lab", "Сохранить передачи (CSV)…")},
    {"export.png", QT_TRANSLATE_NOOP("Lab", "Сохранить график (PNG)…")},
    {"export.svg", QT_TRANSLATE_NOOP("Lab", "Сохранить график (SVG)…")},
    {"exit", QT_TRANSLATE_NOOP("Lab", "Выход")},
    {"file", QT_TRANSLATE_NOOP("Lab", "Файл")},
    {"export.progress", QT_TRANSLATE_NOOP("Lab", "Запись передач в CSV")},
    {"cancel", QT_TRANSLATE_NOOP("Lab", "Отмена")},
    // Each language by its own name, the same in every catalogue
    {"language.russian", QT_TRANSLATE_NOOP("Lab", "Русский")},
    {"language.english", QT_TRANSLATE_NOOP("Lab", "English")},
    // States
    {"state.idle", QT_TRANSLATE_NOOP("Lab", "Готово к пуску")},
    {"state.running", QT_TRANSLATE_NOOP("Lab", "Идёт передача")},
    {"state.paused", QT_TRANSLATE_NOOP("Lab", "На паузе")},
    {"state.full", QT_TRANSLATE_NOOP("Lab", "Полный прогон идёт")},
    {"state.completed", QT_TRANSLATE_NOOP("Lab", "Передача окончена")},
    {"state.stopped", QT_TRANSLATE_NOOP("Lab", "Остановлено")},
    // The diagram
    {"diagram", QT_TRANSLATE_NOOP("Lab", "Диаграмма передачи")},
    {"station.a", QT_TRANSLATE_NOOP("Lab", "Станция А")},
    {"station.b", QT_TRANSLATE_NOOP("Lab", "Станция Б")},
    {"receipt", QT_TRANSLATE_NOOP("Lab", "Квитанция")},
    {"rerequest", QT_TRANSLATE_NOOP("Lab", "Запрос")},
    {"fate.delivered", QT_TRANSLATE_NOOP("Lab", "доставлен")},
    {"fate.rerequested", QT_TRANSLATE_NOOP("Lab", "искажён, запрос")},
    {"fate.discarded", QT_TRANSLATE_NOOP("Lab", "отброшен")},
    {"fate.misdelivered", QT_TRANSLATE_NOOP("Lab", "принят за другой")},
    {"idle", QT_TRANSLATE_NOOP("Lab", "простой")},
    {"transmissions.table", QT_TRANSLATE_NOOP("Lab", "Таблица передач")},
    {"column.slot", QT_TRANSLATE_NOOP("Lab", "Интервал")},
    {"column.block", QT_TRANSLATE_NOOP("Lab", "Блок")},
    {"column.intact", QT_TRANSLATE_NOOP("Lab", "Целый")},
    {"column.fate", QT_TRANSLATE_NOOP("Lab", "Итог")},
    {"yes", QT_TRANSLATE_NOOP("Lab", "да")},
    {"no", QT_TRANSLATE_NOOP("Lab", "нет")},
    // Figures
    {"figures", QT_TRANSLATE_NOOP("Lab", "Показатели")},
    {"figure.delivered", QT_TRANSLATE_NOOP("Lab", "Доставлено блоков")},
    {"figure.rerequests", QT_TRANSLATE_NOOP("Lab", "Переспросов")},
    {"figure.discarded", QT_TRANSLATE_NOOP("Lab", "Отброшено")},
    {"figure.sent", QT_TRANSLATE_NOOP("Lab", "Передач")},
    {"figure.time", QT_TRANSLATE_NOOP("Lab", "Время, символов")},
    {"figure.throughput", QT_TRANSLATE_NOOP("Lab", "Пропускная способность (опыт)")},
    {"figure.throughput.theory", QT_TRANSLATE_NOOP("Lab", "Пропускная способность (теория)")},
    {"figure.expected", QT_TRANSLATE_NOOP("Lab", "Ожидаемое число переспросов")},
    {"figure.z", QT_TRANSLATE_NOOP("Lab", "Отклонение z")},
    {"figure.kopt", QT_TRANSLATE_NOOP("Lab", "Лучшая длина k")},
    {"figure.seed", QT_TRANSLATE_NOOP("Lab", "Начальное число")},
    // The chart
    {"chart", QT_TRANSLATE_NOOP("Lab", "Пропускная способность от k")},
    {"chart.x", QT_TRANSLATE_NOOP("Lab", "длина информационной части k")},
    {"chart.y", QT_TRANSLATE_NOOP("Lab", "пропускная способность η")},
    {"chart.measured", QT_TRANSLATE_NOOP("Lab", "опыт")},
    {"chart.kopt", QT_TRANSLATE_NOOP("Lab", "k_опт")},
    // Messages
    {"error", QT_TRANSLATE_NOOP("Lab", "Ошибка")},
    {"error.k.negative", QT_TRANSLATE_NOOP("Lab", "'%1': длина информационной части не может быть меньше 0")},
    {"error.blocks.few", QT_TRANSLATE_NOOP("Lab", "'%1': число блоков должно быть не меньше 1")},
    {"error.delay.range", QT_TRANSLATE_NOOP("Lab", "'%1': время на ответ должно быть от 0 до 1000000000000")},
    {"error.seed", QT_TRANSLATE_NOOP("Lab", "'%1': начальное число должно быть целым")},
    {"error.never", QT_TRANSLATE_NOOP("Lab", "При таких k и p ни один блок не дойдёт целым: прогон не кончится")},
    {"error.write", QT_TRANSLATE_NOOP("Lab", "Не удалось записать '%1': %2")},
    {"error.download", QT_TRANSLATE_NOOP("Lab", "Загрузка '%1' прервана: файл не сохранён")},
    // The run's panel, the preview, the journal, the chart's title and messages of the lab's own
    {"figures.stale", QT_TRANSLATE_NOOP("Lab", "Показатели последнего прогона: данные с тех пор изменены")},
    {"figure.k", QT_TRANSLATE_NOOP("Lab", "k")},
    {"figure.blocks", QT_TRANSLATE_NOOP("Lab", "N")},
    {"figure.p", QT_TRANSLATE_NOOP("Lab", "p")},
    {"figure.delay", QT_TRANSLATE_NOOP("Lab", "R")},
    {"figure.z.skewed", QT_TRANSLATE_NOOP("Lab", "мало переспросов: z не читается как нормальное")},
    {"preview", QT_TRANSLATE_NOOP("Lab", "Теория для введённых данных")},
    {"preview.length", QT_TRANSLATE_NOOP("Lab", "Длина блока L, символов")},
    {"preview.q", QT_TRANSLATE_NOOP("Lab", "Доля искажающих значений q")},
    {"preview.intact", QT_TRANSLATE_NOOP("Lab", "Блок доходит целым: P")},
    {"preview.lag", QT_TRANSLATE_NOOP("Lab", "Интервалов до ответа h")},
    {"preview.throughput", QT_TRANSLATE_NOOP("Lab", "Пропускная способность η")},
    {"preview.rerequests", QT_TRANSLATE_NOOP("Lab", "Ожидаемое число переспросов для N")},
    {"preview.discarded", QT_TRANSLATE_NOOP("Lab", "Ожидаемое число отброшенных")},
    {"preview.time", QT_TRANSLATE_NOOP("Lab", "Ожидаемое время, символов")},
    {"wait.idle", QT_TRANSLATE_NOOP("Lab", "ожидание ответа")},
    {"journal", QT_TRANSLATE_NOOP("Lab", "Журнал прогонов")},
    {"journal.clear", QT_TRANSLATE_NOOP("Lab", "Очистить журнал")},
    {"journal.copy", QT_TRANSLATE_NOOP("Lab", "Копировать журнал")},
    {"journal.export", QT_TRANSLATE_NOOP("Lab", "Сохранить журнал (CSV)…")},
    {"journal.mode", QT_TRANSLATE_NOOP("Lab", "Правило")},
    {"journal.method", QT_TRANSLATE_NOOP("Lab", "Метод")},
    {"journal.delay", QT_TRANSLATE_NOOP("Lab", "R")},
    {"journal.k", QT_TRANSLATE_NOOP("Lab", "k")},
    {"journal.p", QT_TRANSLATE_NOOP("Lab", "p")},
    {"journal.q", QT_TRANSLATE_NOOP("Lab", "q")},
    {"journal.h", QT_TRANSLATE_NOOP("Lab", "h")},
    {"journal.blocks", QT_TRANSLATE_NOOP("Lab", "N")},
    {"journal.seed", QT_TRANSLATE_NOOP("Lab", "Начальное число")},
    {"journal.delivered", QT_TRANSLATE_NOOP("Lab", "Доставлено")},
    {"journal.rerequests", QT_TRANSLATE_NOOP("Lab", "Переспросов")},
    {"journal.rerequests_theory", QT_TRANSLATE_NOOP("Lab", "Ожидалось переспросов")},
    {"journal.rerequests_sd", QT_TRANSLATE_NOOP("Lab", "σ переспросов")},
    {"journal.z", QT_TRANSLATE_NOOP("Lab", "z")},
    {"journal.sent", QT_TRANSLATE_NOOP("Lab", "Передач")},
    {"journal.discarded", QT_TRANSLATE_NOOP("Lab", "Отброшено")},
    {"journal.time", QT_TRANSLATE_NOOP("Lab", "Время")},
    {"journal.throughput", QT_TRANSLATE_NOOP("Lab", "η (опыт)")},
    {"journal.throughput_theory", QT_TRANSLATE_NOOP("Lab", "η (теория)")},
    {"journal.k_opt", QT_TRANSLATE_NOOP("Lab", "k_опт")},
    {"journal.completed", QT_TRANSLATE_NOOP("Lab", "До конца")},
    {"chart.title.demonstration",
     QT_TRANSLATE_NOOP("Lab", "Пропускная способность от k — демонстрация, p = %1 (%2), R = %3")},
    {"chart.title.experiment",
     QT_TRANSLATE_NOOP("Lab", "Пропускная способность от k — эксперимент, p = %1 (%2), R = %3")},
    {"chart.title.blocks", QT_TRANSLATE_NOOP("Lab", "; опыт при N = %1")},
    {"error.integer", QT_TRANSLATE_NOOP("Lab", "%2: '%1' — не целое число")},
    {"error.k.range",
     QT_TRANSLATE_NOOP("Lab", "'%1': длина информационной части должна быть целым числом от 0 до 1000000")},
    {"error.hopeless",
     QT_TRANSLATE_NOOP("Lab",
                       "Прогон слишком долог: ожидается около %1 передач, примерно %2 ч. Уменьшите N или k или "
                       "возьмите меньшую вероятность ошибки")},
    {"error.hopeless.intact",
     QT_TRANSLATE_NOOP("Lab",
                       "Блок доходит целым с вероятностью около 10^%1: прогон не кончится. Уменьшите k или возьмите "
                       "меньшую вероятность ошибки")},
    {"error.overflow",
     QT_TRANSLATE_NOOP("Lab", "Время прогона не уместится в счётчик: ожидается около %1 передач. Уменьшите N или R")},
    {"error.answers.never",
     QT_TRANSLATE_NOOP("Lab",
                       "При таком параметре ошибок ответов ни один ответ не дойдёт до станции А: прогон не кончится")},
    {"error.stick",
     QT_TRANSLATE_NOOP("Lab",
                       "РОС-НПбл с окном не меньше числа номеров может принять копию за новый блок и ждать блока, "
                       "которого у станции А уже нет: возьмите окно меньше числа номеров")},
    {"error.unknown",
     QT_TRANSLATE_NOOP(
         "Lab", "Для этих настроек у теории нет точной формулы, и длина прогона не известна: полный прогон не начат")},
    {"window", QT_TRANSLATE_NOOP("Lab", "Окно W, блоков")},
    {"window.about", QT_TRANSLATE_NOOP("Lab", "Сколько блоков станция А может передать, не зная, что они доставлены (РОС-НПбл и РОС-АП); пусто — без ограничения")},
    {"modulo", QT_TRANSLATE_NOOP("Lab", "Номера по модулю M")},
    {"modulo.about", QT_TRANSLATE_NOOP("Lab", "Блок несёт свой номер по модулю M, и только его видят станции; M = 1 — без номера; пусто — полный номер блока")},
    {"answerP", QT_TRANSLATE_NOOP("Lab", "Параметр ошибок ответов pa")},
    {"answerP.about", QT_TRANSLATE_NOOP("Lab", "Квитанции и запросы идут по своей линии, искажённый ответ теряется; «нет» — ответы не искажаются")},
    {"answerP.none", QT_TRANSLATE_NOOP3("Lab", "нет", "none")},
    {"timer", QT_TRANSLATE_NOOP("Lab", "Таймер T, символов")},
    {"timer.about", QT_TRANSLATE_NOOP("Lab", "Сколько символов после конца блока станция А ждёт ответа, прежде чем передать блок снова; пусто — ждёт всегда")},
    {"setting.unlimited", QT_TRANSLATE_NOOP("Lab", "без ограничения")},
    {"setting.none", QT_TRANSLATE_NOOP("Lab", "не задан")},
    {"error.window.range", QT_TRANSLATE_NOOP("Lab", "'%1': окно — целое число не меньше 1 (пусто — без ограничения)")},
    {"error.modulo.range", QT_TRANSLATE_NOOP("Lab", "'%1': число номеров M — целое число не меньше 1 (пусто — полный номер)")},
    {"error.timer.range", QT_TRANSLATE_NOOP("Lab", "'%1': таймер — целое число от 0 до 1000000000000 (пусто — без таймера)")},
    {"error.timer.needed", QT_TRANSLATE_NOOP("Lab", "Потерянный ответ станция А замечает только по таймеру: задайте таймер T")},
    {"error.timer.delay", QT_TRANSLATE_NOOP("Lab", "'%1': у РОС-ОЖ таймер должен быть не короче времени на ответ R, иначе он сработает раньше ответа")},
    {"error.window.wait", QT_TRANSLATE_NOOP("Lab", "У РОС-ОЖ станция А держит один блок, окно всегда 1: оставьте поле окна пустым")},
    {"error.modulo.few", QT_TRANSLATE_NOOP("Lab", "'%1': РОС-НПбл и РОС-АП нужны хотя бы два номера (M ≥ 2)")},
    {"figure.window", QT_TRANSLATE_NOOP("Lab", "W")},
    {"figure.modulo", QT_TRANSLATE_NOOP("Lab", "M")},
    {"figure.answerP", QT_TRANSLATE_NOOP("Lab", "pa")},
    {"figure.timer", QT_TRANSLATE_NOOP("Lab", "T")},
    {"figure.corrupt", QT_TRANSLATE_NOOP("Lab", "Искажены по выбору (передачи)")},
    {"figure.lose", QT_TRANSLATE_NOOP("Lab", "Потеряны по выбору (ответы)")},
    {"figure.misdelivered", QT_TRANSLATE_NOOP("Lab", "Принято за другой блок")},
    {"figure.lost", QT_TRANSLATE_NOOP("Lab", "Потеряно ответов")},
    {"figure.timeouts", QT_TRANSLATE_NOOP("Lab", "Срабатываний таймера")},
    {"figure.approximate", QT_TRANSLATE_NOOP("Lab", "приближение: точной формулы для этих настроек нет")},
    {"journal.window", QT_TRANSLATE_NOOP("Lab", "W")},
    {"journal.modulo", QT_TRANSLATE_NOOP("Lab", "M")},
    {"journal.answer_p", QT_TRANSLATE_NOOP("Lab", "pa")},
    {"journal.timeout", QT_TRANSLATE_NOOP("Lab", "T")},
    {"journal.corrupt", QT_TRANSLATE_NOOP("Lab", "Искажены по выбору")},
    {"journal.lose", QT_TRANSLATE_NOOP("Lab", "Потеряны по выбору")},
    {"journal.misdelivered", QT_TRANSLATE_NOOP("Lab", "Принято за другой")},
    {"journal.lost", QT_TRANSLATE_NOOP("Lab", "Потеряно ответов")},
    {"journal.timeouts", QT_TRANSLATE_NOOP("Lab", "Срабатываний таймера")},
    {"chart.title.mechanics", QT_TRANSLATE_NOOP("Lab", "; %1")},
    {"chart.approximate", QT_TRANSLATE_NOOP("Lab", "приближение")},
    {"run.stuck", QT_TRANSLATE_NOOP("Lab", "Передача встала: станция Б ждёт блок, которого у станции А уже нет, и ни ответ, ни таймер этого не изменят")},
    {"run.time.limit", QT_TRANSLATE_NOOP("Lab", "Прогон остановлен: время передачи больше не уместится в счётчик")},
    {"fault.corrupt.next", QT_TRANSLATE_NOOP("Lab", "Исказить следующую передачу")},
    {"fault.lose.next", QT_TRANSLATE_NOOP("Lab", "Потерять следующий ответ")},
    {"faults", QT_TRANSLATE_NOOP("Lab", "Выбранные сбои")},
    {"faults.clear", QT_TRANSLATE_NOOP("Lab", "Очистить сбои")},
    {"fault.corrupt", QT_TRANSLATE_NOOP("Lab", "передача %1 искажена")},
    {"fault.lose", QT_TRANSLATE_NOOP("Lab", "ответ %1 потерян")},
    {"faults.none", QT_TRANSLATE_NOOP("Lab", "сбоев не выбрано")},
    {"scenario.save", QT_TRANSLATE_NOOP("Lab", "Сохранить сценарий…")},
    {"scenario.load", QT_TRANSLATE_NOOP("Lab", "Открыть сценарий…")},
    {"scenarios", QT_TRANSLATE_NOOP("Lab", "Сценарии")},
    {"scenario.wait-lost-receipt-one-number", QT_TRANSLATE_NOOP("Lab", "РОС-ОЖ: потерянная квитанция без номера (M = 1)")},
    {"scenario.wait-lost-receipt-two-numbers", QT_TRANSLATE_NOOP("Lab", "РОС-ОЖ: потерянная квитанция, номера по модулю 2 (M = 2)")},
    {"scenario.goback-window-equals-numbers", QT_TRANSLATE_NOOP("Lab", "РОС-НПбл: окно равно числу номеров (W = M = 4)")},
    {"scenario.selective-window-over-half", QT_TRANSLATE_NOOP("Lab", "РОС-АП: окно больше половины номеров (W = 3, M = 4)")},
    {"error.scenario.json", QT_TRANSLATE_NOOP("Lab", "Файл не прочитан как JSON: %1")},
    {"error.scenario.format", QT_TRANSLATE_NOOP("Lab", "Это не сценарий РОС-ОЖ: нет поля \"format\": \"rosoj-scenario\"")},
    {"error.scenario.version", QT_TRANSLATE_NOOP("Lab", "Версия сценария %1 этой программе не известна (она читает версию 1)")},
    {"error.scenario.key", QT_TRANSLATE_NOOP("Lab", "В сценарии лишнее поле \"%1\"")},
    {"error.scenario.missing", QT_TRANSLATE_NOOP("Lab", "В сценарии нет поля \"%1\"")},
    {"error.scenario.whole", QT_TRANSLATE_NOOP("Lab", "Поле \"%1\" сценария должно быть целым числом")},
    {"error.scenario.text", QT_TRANSLATE_NOOP("Lab", "Поле \"%1\" сценария должно быть текстом")},
    {"error.scenario.list", QT_TRANSLATE_NOOP("Lab", "Поле \"%1\" сценария должно быть списком целых чисел не меньше 0")},
    {"error.scenario.value", QT_TRANSLATE_NOOP("Lab", "Поле \"%1\" сценария: значение '%2' лаборатория не принимает")},
    {"error.read", QT_TRANSLATE_NOOP("Lab", "Не удалось прочитать '%1': %2")},
    {"sidebyside", QT_TRANSLATE_NOOP("Lab", "Три метода рядом")},
    {"sidebyside.about", QT_TRANSLATE_NOOP("Lab", "Одно начальное число для всех трёх методов; Шаг продвигает каждый на один интервал времени линии (L символов)")},
    {"legend", QT_TRANSLATE_NOOP("Lab", "Обозначения")},
    {"mark.lost", QT_TRANSLATE_NOOP("Lab", "ответ потерян")},
    {"mark.timer", QT_TRANSLATE_NOOP("Lab", "таймер сработал")},
    {"mark.copy", QT_TRANSLATE_NOOP("Lab", "копия, отброшена")},
    {"mark.misdelivered", QT_TRANSLATE_NOOP("Lab", "принят за другой блок")},
    {"column.name", QT_TRANSLATE_NOOP("Lab", "Номер")},
    {"column.answer", QT_TRANSLATE_NOOP("Lab", "Ответ")},
    {"column.cause", QT_TRANSLATE_NOOP("Lab", "Причина")},
    {"column.marks", QT_TRANSLATE_NOOP("Lab", "Отметки")},
    {"answer.none", QT_TRANSLATE_NOOP3("Lab", "нет", "none")},
    {"answer.lost", QT_TRANSLATE_NOOP("Lab", "потерян")},
    {"cause.new", QT_TRANSLATE_NOOP("Lab", "новый")},
    {"cause.again", QT_TRANSLATE_NOOP("Lab", "по запросу")},
    {"cause.timer", QT_TRANSLATE_NOOP("Lab", "по таймеру")},
    {"cause.back", QT_TRANSLATE_NOOP("Lab", "возврат")},
    {"stations", QT_TRANSLATE_NOOP("Lab", "Состояние станций")},
    {"stations.sender", QT_TRANSLATE_NOOP("Lab", "Станция А: base = %1, next = %2")},
    {"stations.sender.window", QT_TRANSLATE_NOOP("Lab", "окно W = %1")},
    {"stations.queue", QT_TRANSLATE_NOOP("Lab", "Очередь на повтор")},
    {"stations.receiver", QT_TRANSLATE_NOOP("Lab", "Станция Б ждёт блок %1")},
    {"stations.dropping", QT_TRANSLATE_NOOP("Lab", "отбрасывает всё до блока %1")},
    {"stations.more", QT_TRANSLATE_NOOP("Lab", "и далее")},
    {"cell.out", QT_TRANSLATE_NOOP("Lab", "отправлен, не подтверждён")},
    {"cell.known", QT_TRANSLATE_NOOP("Lab", "подтверждён")},
    {"cell.queued", QT_TRANSLATE_NOOP("Lab", "в очереди на повтор")},
    {"cell.room", QT_TRANSLATE_NOOP("Lab", "свободное место в окне")},
    {"cell.expected", QT_TRANSLATE_NOOP("Lab", "ожидается")},
    {"cell.held", QT_TRANSLATE_NOOP("Lab", "принят, ждёт предыдущих")},
    {"cell.empty", QT_TRANSLATE_NOOP("Lab", "не принят")},
    {"cell.name", QT_TRANSLATE_NOOP("Lab", "блок %1, номер %2")},
};

// A text of the catalogue with its arguments %1, %2, ... written out, for a face to translate and
// fill in as Qt's QString::arg does.
struct Message {
    // A catalogue key, or null in a default-made Message.
    const char* key = nullptr;
    // Filled in order: the first element replaces %1 and the second replaces %2.
    std::vector<std::u16string> arguments;

    // By the key's text: two copies of one literal need not share an address.
    friend bool operator==(const Message& a, const Message& b)
    {
        // A null key compares as the empty string, so two default Messages are equal, and a
        // Message with a null key differs from any with a non-empty key. Keys are compared by
        // their characters and the arguments element by element.
        return std::string_view(a.key ? a.key : "") == std::string_view(b.key ? b.key : "") &&
            a.arguments == b.arguments;
    }
};

// Callable only in a constant evaluation, so every lookup by key is checked when the face is
// compiled and costs nothing at run time. It returns a copy of the entry's source, comment
// included.
consteval TextSource Text(std::string_view key)
{
    // The same linear scan as FindText, where the first match wins, but done by the compiler.
    for (const TextEntry& entry : kTexts)
        if (entry.key == key)
            return entry.source;
    // A throw reached during constant evaluation makes the call not a constant expression, so a
    // misspelt key such as Text("titel") is rejected when compiling. This string never appears at
    // run time.
    throw "no text under this key"; // in a constant evaluation: a compile error
}

// The same at run time, for a face that looks keys up by name (the page); null for an unknown key.
const TextSource* FindText(std::string_view key) noexcept;

} // namespace lab
