#pragma once
// A command's options are declared once: the parser reads the arguments by
// these declarations and the help text is written from them, so the two
// never disagree.

#include <QString>
#include <QStringList>

#include <vector>

namespace kilvara::cli {

struct Option {
    enum class Need {
        Optional, // shown in brackets
        Required,
        OneOf,    // exactly one of the command's OneOf options
    };
    const char* name;  // "--company"
    const char* value; // what it takes ("NUMBER|NAME"); "" for a flag
    const char* help;  // lines separated by '\n'
    Need need = Need::Optional;

    bool isFlag() const { return *value == '\0'; }
};

// One way of calling a command: words before its options ("add"), the
// options that belong to it (none named: all of them, unless it takes
// none) and words after them ("FILE").
struct Form {
    const char* words = "";
    std::vector<const char*> only;
    const char* tail = "";
    bool takesOptions = true;
};

// "Usage: kilvara-auto COMMAND ..." lines, one per form, with the required
// options bare, the others in brackets, wrapped to the terminal's width.
QString synopsis(const QString& command, const std::vector<Option>& options, const std::vector<Form>& forms);

// The options as the usage line shows them: "--a X [--b Y]".
QString optionWords(const std::vector<Option>& options, const Form& form = {});

// One line (or more) per option: its name and value, then its help.
QString optionList(const std::vector<Option>& options);

// The usage of a command: synopsis, description, options and notes.
QString usageText(const QString& command, const std::vector<Option>& options, const std::vector<Form>& forms,
                  const QString& description, const QString& notes);

} // namespace kilvara::cli
