#pragma once

// The statistics module's open routine and the session copy it starts from.

#include "core/shared/session.h"

namespace statistics {

class StatisticsHubWindow;

// Copies the session into `state` and derives the tables it names; open windows
// keep what they opened with.
void set_statistics_session(const core::Session& session, const core::Host& host = {});

// The open routine: the session's copy, the work folder lsk, and the hub
// "澜禾统计主窗口" non-modal over the host area. Returns the hub.
StatisticsHubWindow* open_statistics_module(const core::Session& session, const core::Host& host);

}  // namespace statistics
