#pragma once

// The routines the document window starts that belong to the detail entry, the
// checkout and posting, and the printing. Until each is built it
// says plainly that it is not available yet and does nothing else.

namespace documents {

// The checkout and posting of the open document (toolbar 1, menu 结账, hot key 7).
void check_and_open_checkout();
// The summary of the ticked documents (批量按钮).
void open_summary_window();

}  // namespace documents
