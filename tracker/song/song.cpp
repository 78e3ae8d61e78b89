#include "tracker/song/song.h"

#include <algorithm>

void Song::ClearPatterns() {
  for (int c = 1; c <= 4; ++c) {
    notes[c].assign(COLUMN_CELLS, u'.');
    volumes[c].assign(COLUMN_CELLS, u'0');
    instruments[c].assign(COLUMN_CELLS, u'0');
    octaves[c].assign(COLUMN_CELLS, u'0');
  }
  orderList.fill(0);
}

int Song::TableElement(int instrument, int k) const {
  const long long index = static_cast<long long>(INSTRUMENT_PARAMS) * instrument + k;
  if (index < 0 || index >= INSTRUMENT_TABLE_SIZE) return 0;
  return instrumentTable[static_cast<size_t>(index)];
}

int Song::Param(int instrument, InstrumentParam param) const {
  return TableElement(instrument, static_cast<int>(param));
}

int Song::OrderAt(int position) const {
  if (position < 0 || position >= ORDER_LIST_SIZE) return 0;
  return orderList[static_cast<size_t>(position)];
}

int Song::PatternBaseAt(int position) const {
  // Any entry outside 0-255 addresses cells past the end (or before the start) of the columns;
  // limiting the product keeps later index arithmetic far from overflow.
  constexpr long long LIMIT = 1LL << 28;
  const long long base = static_cast<long long>(OrderAt(position)) * ROWS_PER_PATTERN;
  return static_cast<int>(std::clamp(base, -LIMIT, LIMIT));
}
