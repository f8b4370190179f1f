#pragma once
// The demo plant's rows, whatever store they go to.

#include "suitedb/demo/DemoOptions.h"
#include "suitedb/demo/RowSink.h"

#include <string>

namespace suitedb {

// The demo plant's rows, table by table in the order they are made: the same rows for the same options,
// whatever the sink stores them in. The role ZEPRA_USER gets the SHA-256 of rolePassword.
void writeDemoRows(RowSink& sink, const DemoOptions& options, const std::string& rolePassword);

} // namespace suitedb
