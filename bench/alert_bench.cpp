// What an alert's background costs each time it is painted: once for every frame of its fade, in
// and out. Painted as the window's stage paints it on a 2560 x 1600 screen at scale 2 (device
// pixel ratio 2, the screen area scaled by 0.78125 to fit) and at scale 1, on a fractional place.
#include "shell/widgets/custom_alert_look.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr double kStageScale = 0.78125;
const QRectF kAlert(0, 0, 284, 231);

QImage deviceImage(double ratio)
{
    QImage image(QSize(700, 600), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::darkGray);
    return image;
}

void placeAsTheStage(QPainter& painter)
{
    painter.translate(31.3, 47.7);
    painter.scale(kStageScale, kStageScale);
}

void BM_PaintDirectly(benchmark::State& state)
{
    QImage image = deviceImage(double(state.range(0)));
    for (auto _ : state) {
        QPainter painter(&image);
        placeAsTheStage(painter);
        paintCustomAlertBackground(painter, kAlert, 1);
    }
}
BENCHMARK(BM_PaintDirectly)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Every frame after the first, as the alert paints itself: at scale 2 the picture made for the
// first frame is copied; at scale 1 (lines no wider than a pixel) it is drawn directly as before.
void BM_PaintEachFadeFrame(benchmark::State& state)
{
    QImage image = deviceImage(double(state.range(0)));
    CustomAlertBackground background;
    {
        QPainter painter(&image);
        placeAsTheStage(painter);
        background.paint(painter, kAlert, 1);
    }
    for (auto _ : state) {
        QPainter painter(&image);
        placeAsTheStage(painter);
        background.paint(painter, kAlert, 1);
    }
}
BENCHMARK(BM_PaintEachFadeFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
