#include "print/ReportPdf.h"

#include "export/ExportFile.h"

#include "graph/render/GraphRender.h"
#include "graph/render/HeadlessGui.h"
#include "print/LinePrinter.h"
#include "print/PicturePrint.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fixtally {

namespace {

constexpr int LabelRowTop = ColourBarHeight + GraphSize + 1;
constexpr int LabelRowHeight = 16;
constexpr int LabelFontPixels = 12; // the window font's height in window pixels

// The bytes of a file in memory, read from its start; false on a read error.
bool ReadAll(int fd, std::string& bytes) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return false;
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t have = 0;
    while (have < bytes.size()) {
        const ssize_t got =
            ::pread(fd, bytes.data() + have, bytes.size() - have, static_cast<off_t>(have));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        have += static_cast<std::size_t>(got);
    }
    return true;
}

// A finished PDF ends with its end-of-file marker; a short write leaves it off.
bool EndsLikeAPdf(std::string_view bytes) {
    const std::size_t tail = bytes.size() < 32 ? bytes.size() : 32;
    return bytes.substr(bytes.size() - tail).find("%%EOF") != std::string_view::npos;
}

} // namespace

QImage GraphPanelPicture(const ScatterGraph& graph) {
    QImage panel(GraphSize, ColourBarHeight + GraphSize, QImage::Format_RGB32);
    panel.fill(Qt::white);
    QPainter painter(&panel);
    if (!graph.Monotone) painter.drawImage(0, 0, DrawColourBar(graph));
    painter.drawImage(0, ColourBarHeight, DrawScatterGraph(graph));
    painter.end();
    return panel;
}

void DrawGraphPanel(QPainter& painter, const PrintPlacement& placement, QPoint at,
                    const ScatterGraph& graph, const QString& fontFamily) {
    DrawPicture(painter, placement, at, GraphPanelPicture(graph));
    const double dots = PictureMmPerPixel * placement.DotsPerMm;
    auto rect = [&](int left, int width) {
        return QRectF(at.x() + left * dots, at.y() + LabelRowTop * dots, width * dots,
                      LabelRowHeight * dots);
    };
    painter.save();
    QFont font = painter.font();
    font.setFamily(fontFamily);
    // As a line printer prints: every character by itself, no ligatures ("fi" stays two
    // letters when the text is copied out of a PDF) and no kerning.
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setPixelSize(std::max(1, int(std::lround(LabelFontPixels * dots))));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(rect(GraphCentre - 30, 61), Qt::AlignHCenter | Qt::AlignTop,
                     QStringLiteral("0m"));
    painter.drawText(rect(GraphSize - 120, 120), Qt::AlignRight | Qt::AlignTop,
                     QString::fromStdString(graph.LabelFS));
    painter.restore();
}

void PrintReportWithGraph(QPrinter& printer, QPainter& painter, std::string_view report,
                          const QString& fontFamily, const ScatterGraph& graph) {
    const PrintPlacement placement = PlacementOn(printer);
    bool pageBreak = false;
    const int top = WriteLines(printer, painter, placement, report, fontFamily, &pageBreak);
    const QSize size = PrintedPictureSize(placement, QSize(GraphPanelWidth, GraphPanelHeight));
    QPoint at(placement.Origin.x(), top);
    if (pageBreak || top + size.height() > placement.Printable.height()) {
        printer.newPage();
        at.setY(placement.Origin.y());
    }
    DrawGraphPanel(painter, placement, at, graph, fontFamily);
}

PdfOutcome WritePdfFile(const std::string& path, const std::function<bool(QPrinter&)>& paint,
                        std::string* reason) {
    auto fail = [&](const std::string& why) {
        if (reason) *reason = why;
        return PdfOutcome::Failed;
    };
    // The printer writes into a file that lives in memory only, so that nothing is left in
    // a temporary folder by a killed process and a full one fails nothing; the bytes then
    // go to the target through the writer every output uses, whole or not at all.
    const int memory = ::memfd_create("fixtally-pdf", MFD_CLOEXEC);
    if (memory < 0) return fail(std::strerror(errno));
    bool drawn = false;
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFileName(QStringLiteral("/proc/self/fd/%1").arg(memory));
        printer.setOutputFormat(QPrinter::PdfFormat);
        drawn = paint(printer);
    }
    std::string bytes;
    const bool read = ReadAll(memory, bytes);
    const int readError = errno;
    ::close(memory);
    if (!drawn) return fail("the page could not be drawn");
    if (!read) return fail(std::strerror(readError));
    if (!EndsLikeAPdf(bytes)) return fail("the PDF was not completed");
    return WriteFileWhole(path, bytes, reason) == FileWriteOutcome::Written ? PdfOutcome::Written
                                                                            : PdfOutcome::Failed;
}

PdfOutcome WriteReportPdf(const std::string& path, std::string_view report,
                          const std::string& fontFamily, const ScatterGraph& graph,
                          std::string* reason) {
    // Text needs the font database of a Gui application; a headless caller gets one for
    // the time of the writing, on the offscreen platform unless another is asked for.
    std::unique_ptr<QGuiApplication> application;
    if (!QGuiApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fixtally";
        static char* argv[] = {name, nullptr};
        const ScopedRuntimeFolder runtime;
        application = std::make_unique<QGuiApplication>(argc, argv);
    }
    return WritePdfFile(
        path,
        [&](QPrinter& printer) {
            printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                              QMarginsF(0, 0, 0, 0)));
            printer.setFullPage(true);
            printer.setDocName(QStringLiteral("Fixtally"));
            QPainter painter;
            if (!painter.begin(&printer)) return false;
            PrintReportWithGraph(printer, painter, report, QString::fromStdString(fontFamily),
                                 graph);
            return painter.end();
        },
        reason);
}

} // namespace fixtally
