/*
 * Breaks each line into words and joins them again greedily, starting a new line when the next
 * word would not fit.
 */
#include "menu/wrapped_lines.h"

#include <sstream>

std::vector<std::string> WrappedLines(const std::vector<std::string>& lines, std::size_t longest) {
    std::vector<std::string> wrapped;
    for (const std::string& line : lines) {
        std::istringstream words(line);
        std::string word;
        std::string current;
        while (words >> word) {
            // The 1 is the joining blank: with a limit of 36, 30 characters take a word of 5 but
            // not of 6.
            if (!current.empty() && current.size() + 1 + word.size() > longest) {
                wrapped.push_back(current);
                current.clear();
            }
            current += (current.empty() ? "" : " ") + word;
        }
        // A line that is empty or all blanks gives no line at all.
        if (!current.empty()) wrapped.push_back(current);
    }
    return wrapped;
}
