#pragma once
// Removing rows whose key repeats. Apart from choosing rows, as it sorts the table (twice) to
// find them.

namespace tessaly {

class ResultsTable;
class UserPort;
struct RunState;

// "Remove duplicates" on column `keyCol`: sorts up, empties the key of every row whose visible
// key equals the one above it exactly (case counts), sorts down and deletes the emptied rows now
// at the top. Progress every 2% through the port; stops marking when run.myabort is set (marked
// rows still go). The caller disables the table's view meanwhile. Returns the duplicates removed.
int RemoveGridDuplicates(ResultsTable& grid, int keyCol, UserPort& port, const RunState& run);

}  // namespace tessaly
