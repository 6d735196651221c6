// Writes one file over and over, going back and forth between two complete states, until it is
// killed: `tornwriter preview PATH` the preview file as the window writes it, `tornwriter settings`
// every value the window stores, through the settings store the environment points to. It says
// "ready" on its standard output once the first write is done.
#include "previewfile.h"
#include "states.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

using namespace tintwell;

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const bool preview = argc == 3 && std::strcmp(argv[1], "preview") == 0;
    if (!preview && !(argc == 2 && std::strcmp(argv[1], "settings") == 0)) {
        std::fprintf(stderr, "usage: tornwriter preview PATH | tornwriter settings\n");
        return 2;
    }
    const QString path = preview ? QString::fromLocal8Bit(argv[2]) : QString();
    const QString texts[2] = {tornwrites::PreviewText(0), tornwrites::PreviewText(1)};
    const tornwrites::StoreState states[2] = {tornwrites::StoreStateOf(0), tornwrites::StoreStateOf(1)};
    QSettingsStore store;
    Settings settings(store);
    for (long long round = 0;; ++round) {
        if (preview)
            WritePreviewFile(path, texts[round % 2]);
        else
            tornwrites::WriteStoreState(settings, states[round % 2]);
        if (round == 0) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}
