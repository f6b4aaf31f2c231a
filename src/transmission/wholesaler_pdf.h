#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

#include "core/platform/printer.h"

// The order PDF for a wholesaler or an agent (transmission mode 2), drawn on a Printer in a 520 x 680 scale:
// a sender heading chosen by the store's agent field, the customer, the order's identity, one row per line
// (description, packages, unit, note) 20 units apart, and a foot with "Pagina  p di N" on every page.
namespace brex::transmission {

// The sender heading's fixed lines, each printed padded to 31 characters: the company with its street and
// town, or, for the agent's stores, the agent's line alone.
inline constexpr const char *kSenderCompany = "BREX' DISCOUNT";
inline constexpr const char *kSenderStreet = "Via del Commercio, 1";
inline constexpr const char *kSenderTown = "00100 ROMA (RM)";
inline constexpr const char *kSenderAgent = "TOBIEL - AGENZIA DI COMMERCIO";

// True when the first six characters of the agent field are exactly "TOBIEL" (capitals as written).
bool isAgentStore(const QString &disage);

struct WholesalerHeading {
    QString disage;
    qint32 codpdv = 0;
    QString customerName; // the site's description, or the store's name when the site has none
    QString indirizzo, cap, citta, provincia;
    qint32 numatt = 0;
    QString dataw, datcow;
};

struct WholesalerLine {
    QString description;
    double packages = 0;
    QString unitText; // empty: nothing printed in the type column
    QString note;
};

// Each line fetched just before it is drawn; `afterLine` runs after each row (events processed).
struct WholesalerSteps {
    std::function<WholesalerLine(int index)> line;
    std::function<void(int index)> afterLine;
};

// Draws the document of `lines` lines (at least one) and leaves it open (the caller ends it).
void drawWholesalerPdf(platform::Printer &p, const WholesalerHeading &h, int lines, const WholesalerSteps &steps);

} // namespace brex::transmission
