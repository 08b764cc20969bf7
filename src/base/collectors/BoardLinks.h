#pragma once
// Recognising Pinterest board addresses in free text: the board import list, the link extractor
// and the people tools all accept a link only when it has the shape of a board.
#include <QString>

namespace tessaly {

// True when `aLink` is a board address: a "pinterest." host with a single-label ending, exactly
// an owner and a slug segment after it, no query or further dots, and not a pin, idea, article,
// news or search page.
bool CheckBoardLink(const QString& aLink);

}  // namespace tessaly
