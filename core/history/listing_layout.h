#pragma once
// How a listing of the history, the trips or the months is written.

namespace core {

enum class ListingLayout {
    Table,          // for a person: at most 80 columns
    Csv,            // a header, then one CSV line each
    CsvOnTerminal,  // the same, text from the files quoted for a terminal
};

}  // namespace core
