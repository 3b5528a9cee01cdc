// Where the items of a page sit: a grid filled row by row, whose last row,
// when short, spreads its items across the whole width. The menu moves over
// it and the HUD lays it out by these same places; a list is the grid of one
// column.
#pragma once

struct GridPlace {
    int row;
    int column;  // among the items of its row
    int inRow;   // how many items its row holds
};

GridPlace PlaceInGrid(int item, int count, int columns);
int GridRows(int count, int columns);
