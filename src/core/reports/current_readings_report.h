#pragma once

namespace kelvo {

// The current readings report form: the page layout of the current readings window's print.
class CurrentReadingsReport {};

} // namespace kelvo
