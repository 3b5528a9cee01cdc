/*
 * Finds grid places by integer division: 34 items in 8 columns make 5 rows, the last holding 2.
 */
#include "menu/grid.h"

#include <algorithm>

GridPlace PlaceInGrid(int item, int count, int columns) {
    const int row = item / columns;
    const int firstOfRow = row * columns;
    return {row, item - firstOfRow, std::min(columns, count - firstOfRow)};
}

int GridRows(int count, int columns) {
    return (count + columns - 1) / columns;
}
