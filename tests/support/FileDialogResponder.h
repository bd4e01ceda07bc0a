#pragma once
// Answers the next file chooser as a user would: types a path into its name field and confirms,
// or cancels it when there is no path.

#include <optional>
#include <string>

void answerNextFileDialog(std::optional<std::string> path);
