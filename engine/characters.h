#pragma once

// What counts as one character of the input: an extended grapheme cluster.

#include <QStringView>

#include <vector>

namespace tintwell {

// True when every code unit of the text is a character of its own, so positions are code units.
bool EveryUnitIsACharacter(QStringView text);

// The number of characters of the text; where the first `keep` of them begin goes into `bounds`,
// followed by where the last of those ends (so bounds.size() is min(count, keep) + 1).
qsizetype SplitCharacters(QStringView text, qsizetype keep, std::vector<qsizetype> &bounds);

// Number of user-perceived characters (extended grapheme clusters) of a text.
qsizetype CharacterCount(QStringView text);

} // namespace tintwell
