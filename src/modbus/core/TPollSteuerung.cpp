/*
 * Drives poll passes for the UI: the first synchronously, later ones on a QtConcurrent worker that
 * shares the client and the atomics held here. Results travel back through queued calls tagged
 * with the plan generation, so output from a pass over a replaced plan is dropped. Bundles and
 * their refusal state are rebuilt whenever the plan or the grouping setting changes.
 */
#include "modbus/core/TPollSteuerung.h"

#include "common/core/DeutscheRegion.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

TPollSteuerung::TPollSteuerung(TModbusTCPClient& client, std::atomic<bool>& FAppClosing,
                               QObject* parent)
    : QObject(parent), m_client(client), m_FAppClosing(FAppClosing) {
    // Needed for the signals to carry these types over queued connections.
    qRegisterMetaType<TZeilenErgebnis>();
    qRegisterMetaType<QList<TZeilenErgebnis>>();
}

TPollSteuerung::~TPollSteuerung() {
    // The worker holds raw pointers to this object's atomics and the client, so it must end first.
    warteAufEnde();
}

void TPollSteuerung::setPlan(std::shared_ptr<const TAbfragePlan> plan) {
    warteAufEnde();
    m_plan = std::move(plan);
    // Texts keyed by the old plan's Kennungen must not feed the new plan's formulas.
    m_angezeigt.clear();
    // Results still queued from the earlier plan are dropped by this bump.
    ++m_generation;
    bildeBündel();
}

void TPollSteuerung::setBündelung(const TBündelEinstellung& einstellung) {
    // An equal setting keeps the bundles and what the device has refused.
    if (einstellung == m_bündelung)
        return;
    m_bündelung = einstellung;
    bildeBündel();
}

QString TPollSteuerung::hinweisZuLang(qint64 dauerMs, int intervallMs, bool gebündelt) {
    const QLocale de = Velmor::deutscheRegion();
    // E.g. dauerMs 2340 and intervallMs 1000 give 2.3 and 1, written in the locale's own notation.
    QString text = QStringLiteral("Ein Abruf aller Werte dauerte %1 s, länger als das "
                                  "Abrufintervall von %2 s.")
                       .arg(de.toString(double(dauerMs) / 1000.0, 'f', 1),
                            de.toString(double(intervallMs) / 1000.0, 'g', 6));
    if (!gebündelt)
        text += QStringLiteral(" \"Register gebündelt lesen\" auf dem Verbindungsbildschirm "
                               "kann ihn beschleunigen.");
    return text;
}

void TPollSteuerung::bildeBündel() {
    // Reset first: without a plan or with grouping off, passes ask row by row. The new
    // TBündelZustand starts empty; a running pass keeps its own shared copies.
    m_bündelPlan.reset();
    m_bündelZustand.reset();
    if (!m_plan || !m_bündelung.an)
        return;
    m_bündelPlan =
        std::make_shared<const TBündelPlan>(TBündelPlan::bilde(*m_plan, m_bündelung.maxLücke));
    m_bündelZustand = std::make_shared<TBündelZustand>();
}

void TPollSteuerung::setSlaveText(const QString& text) {
    bool ok = false;
    // " 17 " gives 17, "abc" or empty gives 1; 300 is stored and only rejected by the pass.
    const int v = text.trimmed().toInt(&ok);
    m_unitId.store(ok ? v : 1);
}

bool TPollSteuerung::laeuft() const {
    // A default QFuture is not valid, so before any start this reports no pass.
    return FModbusTask.isValid() && !FModbusTask.isFinished();
}

void TPollSteuerung::warteAufEnde() {
    if (FModbusTask.isValid())
        FModbusTask.waitForFinished();
}

void TPollSteuerung::uebernehmeAngezeigt(const QHash<QString, QString>& angezeigt) {
    m_angezeigt = angezeigt;
}

TPollDurchlauf::Ende TPollSteuerung::ersterDurchlauf() {
    // Never two passes at once, even on the UI thread.
    warteAufEnde();
    if (!m_plan)
        return TPollDurchlauf::Ende::Vollstaendig;
    QElapsedTimer uhr;
    uhr.start();
    TPollDurchlauf pass(
        *m_plan, m_client,
        {&m_FAppClosing, &m_unitId, &m_wiederVerbinden, m_bündelPlan.get(), m_bündelZustand.get()},
        m_angezeigt);
    QList<TZeilenErgebnis> alle;
    const auto ende = pass.beideTabellen([&alle](const TZeilenErgebnis& e) { alle.append(e); });
    // Duration and texts are taken over however the pass ended.
    m_letzteDauerMs = uhr.elapsed();
    uebernehmeAngezeigt(pass.angezeigt());
    if (!alle.isEmpty())
        emit ergebnisse(alle);
    emit durchlaufBeendet(ende, pass.abbruchText(), false);
    return ende;
}

bool TPollSteuerung::starteHintergrundDurchlauf() {
    if (laeuft() || !m_plan)
        return false;
    // Copied so the worker keeps plan and bundles alive if setPlan or setBündelung replaces them;
    // the raw pointers rely on the destructor's wait.
    std::shared_ptr<const TAbfragePlan> plan = m_plan;
    QHash<QString, QString> angezeigt = m_angezeigt;
    QPointer<TPollSteuerung> self(this);
    std::atomic<bool>* stop = &m_FAppClosing;
    std::atomic<int>* unit = &m_unitId;
    std::atomic<bool>* wieder = &m_wiederVerbinden;
    TModbusTCPClient* client = &m_client;
    // Compared on arrival to recognise results of an earlier plan.
    const int generation = m_generation.load();
    std::shared_ptr<const TBündelPlan> bündel = m_bündelPlan;
    std::shared_ptr<TBündelZustand> bündelZustand = m_bündelZustand;

    FModbusTask = QtConcurrent::run(
        [self, plan, angezeigt, stop, unit, wieder, client, generation, bündel, bündelZustand]() {
            QElapsedTimer uhr;
            uhr.start();
            TPollDurchlauf pass(*plan, *client,
                                {stop, unit, wieder, bündel.get(), bündelZustand.get()}, angezeigt);
            QList<TZeilenErgebnis> batch;
            QElapsedTimer seitAbgabe;
            seitAbgabe.start();
            // Only this object's thread touches what the results feed; hand them over queued.
            const auto abgeben = [&]() {
                if (batch.isEmpty())
                    return;
                QMetaObject::invokeMethod(
                    self.data(),
                    [self, b = std::move(batch), stop, generation]() {
                        // Dropped when this object is gone, the program is closing, or the plan
                        // changed meanwhile.
                        if (self && !stop->load() && self->m_generation.load() == generation)
                            emit self->ergebnisse(b);
                    },
                    Qt::QueuedConnection);
                batch = {};
                seitAbgabe.restart();
            };
            const auto ende = pass.beideTabellen([&](const TZeilenErgebnis& e) {
                batch.append(e);
                // Whichever comes first; time is only checked when a row arrives, so one slow row
                // can exceed kBatchMs.
                if (batch.size() >= kBatchZeilen || seitAbgabe.elapsed() >= kBatchMs)
                    abgeben();
            });
            // Flushed before the end notice, so queued order puts every row before
            // durchlaufBeendet.
            abgeben();
            QMetaObject::invokeMethod(
                self.data(),
                [self, ende, text = pass.abbruchText(), shown = pass.angezeigt(), stop, generation,
                 dauer = uhr.elapsed()]() {
                    // A stale pass leaves no duration or texts; on stop they are kept but no
                    // signal is sent.
                    if (!self || self->m_generation.load() != generation)
                        return;
                    self->m_letzteDauerMs = dauer;
                    self->uebernehmeAngezeigt(shown);
                    if (!stop->load())
                        emit self->durchlaufBeendet(ende, text, true);
                },
                Qt::QueuedConnection);
        });
    return true;
}
