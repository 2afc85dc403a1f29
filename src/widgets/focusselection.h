// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

namespace widgets {

// Qt selects a field's text as focus arrives and unselects the text of the field left behind,
// and only then says that focus moved: Orca speaks "28", "selected" ahead of the field and "Text
// unselected" for the one left. The selection and caret changes that a move of focus makes are
// kept from screen readers; the field's value is spoken with it anyway. Call once, with an
// application.
void quietSelectionOnFocus();

} // namespace widgets
