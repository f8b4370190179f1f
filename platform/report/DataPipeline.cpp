/*
 * Gives the abstract row source's virtual destructor its single definition.
 */
#include "report/DataPipeline.h"

namespace report {

DataPipeline::~DataPipeline() = default;

} // namespace report
