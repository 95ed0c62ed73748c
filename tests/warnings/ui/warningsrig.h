#pragma once
// A warnings module on a scratch settings file, its ČHMÚ host pointing at the stand-in, with the
// clock fixed at a chosen moment while the rig lives.
#include <QDateTime>
#include <memory>

#include "core/clock.h"
#include "net/webaccess.h"
#include "standinrig.h"
#include "warnings/ui/warningsmodule.h"

struct WarningsRig : StandinRig
{
    std::unique_ptr<WebAccess> web;
    std::unique_ptr<WarningsModule> module;

    // variant: the stand-in's bulletin variant (empty: the realistic bulletin).
    WarningsRig(const QDateTime& moment, const QString& variant) : StandinRig({}, {Server::Chmu})
    {
        requireStarted();
        Clock::setFixed(moment);
        server.setBulletinVariant(variant);
        web = std::make_unique<WebAccess>();
        module = std::make_unique<WarningsModule>(*web, *settings);
    }
    ~WarningsRig()
    {
        module.reset();
        Clock::reset();
    }
};
