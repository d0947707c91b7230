// The benchmarks' entry: the windows need an application object (offscreen unless told
// otherwise).
#include "session/record_files.h"
#include "web/view.h"

#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    // The web view lays pages out in this program started again.
    if (const auto laidOut = vb::WebView::runLayoutProcess(argc, argv))
        return *laidOut;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    records::handDownOwnFileNames();
    // Help pages are laid out off the window by the program itself, as when it runs, not by this
    // program, whose start writes the web view's benchmark pages.
    vb::WebView::setLayoutProcessHooks({QStringLiteral(TALVESK_EXE)}, {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
