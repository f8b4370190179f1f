/*
 * Builds a group level whose two bands each receive the group.
 */
#include "report/Group.h"

namespace report {

Group::Group(QString breakField)
    : breakField_(std::move(breakField)), header_(BandKind::GroupHeader, this),
      footer_(BandKind::GroupFooter, this) {}

} // namespace report
