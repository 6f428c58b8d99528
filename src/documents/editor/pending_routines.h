#pragma once

// The routines the document window starts that belong to the printing. Until each
// is built it says plainly that it is not available yet and does nothing else.

namespace documents {

// The summary of the ticked documents (批量按钮).
void open_summary_window();

}  // namespace documents
