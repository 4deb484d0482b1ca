#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the main window's inputs through AT-SPI, as a screen reader does, and checks that each
one is named by its caption. Controls are told apart by their role and their place on the screen."""
import sys
import time

import pyatspi

TITLE = "РОС-ОЖ"
P_CAPTION = "Параметр, определяющий ошибку"
# By role, the names in reading order: top to bottom, then left to right.
EXPECTED = {
    pyatspi.ROLE_TEXT: ["Длина поля данных (байт)", "Кол-во передаваемых блоков"],
    pyatspi.ROLE_COMBO_BOX: [P_CAPTION],
    pyatspi.ROLE_TABLE: ["Таблица соответствия", "Станция А", "Станция Б"],
    pyatspi.ROLE_SLIDER: ["Скорость Демо"],
}


def main_window():
    for _ in range(300):
        for app in pyatspi.Registry.getDesktop(0):
            for window in app or []:
                if window is not None and window.name == TITLE:
                    return window
        time.sleep(0.1)
    sys.exit(f"no window named {TITLE} reached AT-SPI")


def controls(node, inside_combo=False):
    """Every object under `node` with its role, leaving out table cells; the combo box's entry
    is reported apart."""
    for child in node:
        if child is None:
            continue
        role = child.getRole()
        yield child, role, inside_combo
        if role != pyatspi.ROLE_TABLE:
            yield from controls(child, inside_combo or role == pyatspi.ROLE_COMBO_BOX)


def place(node):
    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return extents.y, extents.x


def main():
    window = main_window()
    found = {role: [] for role in EXPECTED}
    entries = []
    for node, role, inside_combo in controls(window):
        if inside_combo and role == pyatspi.ROLE_TEXT:
            entries.append(node.name)
        elif role in found:
            found[role].append((place(node), node.name))
    failures = []
    for role, names in EXPECTED.items():
        seen = [name for _, name in sorted(found[role])]
        if seen != names:
            failures.append(f"{role}: {seen}, not {names}")
    if entries != [P_CAPTION]:
        failures.append(f"the p input's text entry: {entries}, not [{P_CAPTION!r}]")
    if failures:
        sys.exit("\n".join(failures))
    print("all seven inputs and the p input's text entry are named by their captions")


main()
