// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_version.h"

namespace kelvo {

QString programVersion() {
    return QStringLiteral(KELVO_VERSION);
}

} // namespace kelvo
