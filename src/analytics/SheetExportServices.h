#pragma once

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::reports {

// What the sheet and grid exports of a screen read besides the screen, on the database worker:
// the footer's identity, and for a summative gymnastics cycle the synthesis marks.
struct SheetExportServices
{
    data::RepositoryHub *hub = nullptr;
};

} // namespace zoz::reports
