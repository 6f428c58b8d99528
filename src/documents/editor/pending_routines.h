#pragma once

// The routines the document window starts that belong to the detail entry, the
// order workflow and the printing. Until each is built it
// says plainly that it is not available yet and does nothing else.

namespace documents {

// The workflow step the toolbar's button 0 names (执行订货, 交库验收); true when it
// succeeded.
bool process_workflow_action();
// The summary of the ticked documents (批量按钮).
void open_summary_window();

}  // namespace documents
