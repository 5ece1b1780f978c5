#pragma once

#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace korvale::test {

class ProgramFolder;

// One case of a table-driven test over files: a folder holding, under "input", the files a
// program folder starts with and, under "expected", the files it must hold once the code
// under test has run. A case without input starts from an empty folder.
struct FolderCase {
    QString name;  // the case folder's own name
    QString path;  // the case folder, with a trailing "/"

    // Copies the input files, sub-folders too, into the program folder.
    void copyInputTo(const ProgramFolder& folder) const;

    // Compares every expected file byte for byte with the file of its name in the program
    // folder. A difference names the file and shows the first line that differs in both; a
    // case that expects no file fails.
    ::testing::AssertionResult matches(const ProgramFolder& folder) const;
};

// The cases in the sub-folders of `folder`, in the order of their names, so that a new case
// is a new folder and no new test.
std::vector<FolderCase> CaseFolders(const QString& folder);

}  // namespace korvale::test
