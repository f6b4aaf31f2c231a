#pragma once

// A printer that draws nothing and runs a check when a document begins: for what the screen shows while a
// print runs (the event loop is busy then, so only the print itself can look).
//
//   test::WatchingPrinter printer([&] { EXPECT_NE(windows().find("prt01"), nullptr); });

#include <functional>
#include <utility>

#include "core/platform/printer.h"

namespace brex::test {

class WatchingPrinter final : public platform::Printer {
public:
    explicit WatchingPrinter(std::function<void()> atBegin) : m_atBegin(std::move(atBegin)) {}

    QString deviceName() const override { return QStringLiteral("watching"); }
    int begun() const { return m_begun; }
    int ended() const { return m_ended; }

protected:
    QSizeF printableSizeTwips() const override { return QSizeF(11000, 16000); }
    bool beginDocument(platform::PrinterError &) override
    {
        ++m_begun;
        m_atBegin();
        return true;
    }
    void beginNextPage() override {}
    void drawText(const platform::PrinterTextRun &) override {}
    void drawLine(const platform::PrinterLineRun &) override {}
    bool endDocument(platform::PrinterError &) override
    {
        ++m_ended;
        return true;
    }
    void changeDevice(const QString &) override {}

private:
    std::function<void()> m_atBegin;
    int m_begun = 0;
    int m_ended = 0;
};

} // namespace brex::test
