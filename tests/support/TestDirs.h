#pragma once
// The folders the tests reach: the source tree, the build's programs and libraries, and the scratch folder
// for pictures. Kept in one compiled place (TestDirs.cpp) rather than in every test source, so that test
// sources compile to the same objects in every clone and a compiler cache serves them all.
#include <QString>

namespace testdirs {

QString sourceDir();  // the top of the source tree
QString binDir();     // build/bin
QString libDir();     // build/lib
QString scratchDir(); // build/test-scratch (not created here)

} // namespace testdirs
