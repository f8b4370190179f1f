/*
 * Turns the folder paths fixed at compile time by the EST_ macros into QStrings.
 */
#include "TestDirs.h"

namespace testdirs {

QString sourceDir() { return QStringLiteral(EST_SOURCE_DIR); }
QString binDir() { return QStringLiteral(EST_BIN_DIR); }
QString libDir() { return QStringLiteral(EST_LIB_DIR); }
QString scratchDir() { return QStringLiteral(EST_SCRATCH_DIR); }

} // namespace testdirs
