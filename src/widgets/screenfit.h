// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// Dialogs that stay within their screen at any scale: where the content would run off the
// screen it scrolls, and the buttons below it stay in view.

class QDialog;
class QLayout;
class QMainWindow;
class QScrollArea;
class QWidget;

namespace widgets {

// Lays out `dialog` as `content` above `buttons`, `spacing` apart (the style's spacing if
// below 0), with the dialog's usual margins. The dialog takes the size of its content, fixed, as
// a dialog laid out with QLayout::SetFixedSize would, but no more than the available area of its
// screen (less the window's frame); past that the content scrolls in a frameless scroll area.
// `content` must not be installed on a widget yet; its widgets are moved into the scroll area.
QScrollArea* layOutWithinScreen(QDialog* dialog, QLayout* content, QWidget* buttons, int spacing);

// Makes `client`, a widget of fixed size, the central widget of `window`, inside a frameless
// scroll area that is exactly the client's size while the window fits the available area of its
// screen (less the frame and the menu bar), and scrolls the client where it does not.
QScrollArea* setCentralWithinScreen(QMainWindow* window, QWidget* client);

} // namespace widgets
