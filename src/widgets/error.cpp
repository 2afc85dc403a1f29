// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "widgets/error.h"

namespace widgets {

Error::Error(const QString& message) : std::runtime_error(message.toStdString()) {}

} // namespace widgets
