// SPDX-License-Identifier: MIT
// The picture loader on any bytes: a file it cannot read is refused with its error, never a crash,
// a hang or a huge allocation.
#include "platform/Bitmap.h"

#include <QCoreApplication>
#include <QDir>
#include <QtGlobal>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
std::unique_ptr<QTemporaryDir> g_folder;
std::unique_ptr<QCoreApplication> g_app;
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Qt's warnings about damaged input would fill the log and slow each run; failures show as
    // crashes, not as messages.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // Image format plugins are found through the application object, as in the program.
    g_app = std::make_unique<QCoreApplication>(*argc, *argv);
    g_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tovra-fuzz-bmp.XXXXXX"));
    if (!g_folder->isValid())
        std::abort();
    std::atexit([] {
        g_folder.reset();
        g_app.reset();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = g_folder->filePath(QStringLiteral("picture.bmp"));
    std::FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f || (size && std::fwrite(data, 1, size, f) != size))
        std::abort();
    std::fclose(f);

    vcl::TBitmap bitmap;
    try {
        bitmap.LoadFromFile(path);
    } catch (const vcl::EInvalidGraphic&) {
        // Refused with a message: what a damaged picture must give.
        if (!bitmap.Empty())
            std::abort(); // a refused load leaves the picture as it was, here empty
        return 0;
    }
    if (bitmap.Empty() || bitmap.Width() <= 0 || bitmap.Height() <= 0)
        std::abort(); // loaded without an error, so there is a picture
    // Touch every pixel row, so that a picture whose size and data disagree shows.
    const QImage& image = bitmap.Image();
    volatile unsigned sum = 0;
    for (int y = 0; y < image.height(); ++y)
        sum = sum + image.constScanLine(y)[0] + image.constScanLine(y)[image.bytesPerLine() - 1];
    return 0;
}
