// kilvara-manpage FILE: writes the manual page kilvara-auto(1) of the
// program built beside it (see cli/manpage.h).

#include "cli/manpage.h"

#include <QSaveFile>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kilvara-manpage FILE\n");
        return 2;
    }
    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(kilvara::cli::manPage().toUtf8()) < 0 || !file.commit()) {
        std::fprintf(stderr, "kilvara-manpage: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
