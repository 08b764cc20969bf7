#pragma once
// How starting any collector ended: at once (a refusal, a stop, a failure, or all the work done
// on the spot), or with a detail run going on that the engine's runFinished signal ends later.
// Every collector answers with this one type, so a caller (a tab, a command, a scheduled run)
// needs one rule for all of them.

namespace tessaly {

enum class RunStart {
  Refused,   // nothing started; a message said why (empty input, nothing to import, a run already on)
  NotFound,  // a page answered 404: "No results were found"
  Stopped,   // "Stop" before the work ended; rows added so far stay
  Failed,    // pages could not be fetched or read, or a link could not be followed; the port was told
  Ended,     // the work ended without a detail run: done on the spot, or nothing new to fetch
  Running,   // the detail run is on; the engine's runFinished signal ends it
};

// True when the call has left a detail run going.
constexpr bool isRunning(RunStart start) { return start == RunStart::Running; }

}  // namespace tessaly
