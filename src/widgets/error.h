// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

#include <QString>

#include <stdexcept>

namespace widgets {

// An error a handler or a dialog raises for the user to read; what() is UTF-8.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString& message);
};

} // namespace widgets
