// The workbench's API as the page meets it: the panel, its variables, presses
// and holds acting on the shared simulation, failures, the event log, paints,
// records, modules and the recorded flight.
#include <cmath>
#include <thread>

#include "tests/workbench/workbench_fixture.h"

namespace {

// `panel` is the reply SetUp read once, so these values are those from before the test's own
// requests. A box is left, top, width and height. The first two gauges are placed without a size
// in the panel file, yet their boxes still carry one.
TEST_P(WorkbenchApi, ThePanelListsItsGaugesWhereTheyStand) {
  EXPECT_EQ(panel["name"], "bench");
  EXPECT_EQ(panel["size"], Json::array({400, 300}));
  EXPECT_EQ(panel["cadence"], 18.0);
  ASSERT_EQ(panel["gauges"].size(), 3u);
  EXPECT_EQ(panel["gauges"][0]["gauge"], "vq4.spoilers");
  EXPECT_EQ(panel["gauges"][0]["box"], Json::array({10, 10, 88, 86}));
  EXPECT_EQ(panel["gauges"][1]["module"], "PEX3.AltSelector.gau");
  // Of the tested forms, the one named windows_x86 is expected to run emulated; any other must
  // report itself as native.
  EXPECT_EQ(panel["gauges"][1]["form"], GetParam().name == "windows_x86" ? "32-bit, emulated" : "native");
  for (const Json& gauge : panel["gauges"]) EXPECT_TRUE(gauge["fault"].is_null());
}

TEST_P(WorkbenchApi, VariablesAreThoseTheGaugesReadNamedAndRangedByTheirScales) {
  const Json variables = get("/api/variables").body["variables"];
  struct Expected {
    std::uint32_t id;
    const char* name;
    const char* unit;
    double low, high;
    const char* reader;
  };
  // One variable for each gauge, in panel order. The exhaust temperature's unit gives raw =
  // degrees x 70/3, so 900 degrees is 21000 and the upper end, 1200 degrees, is 28000.
  for (const Expected& e :
       {Expected{325, "left_spoiler", "0 retracted .. 16384 fully out", 0, 32766, "vq4.spoilers"},
        Expected{109, "selected_altitude", "feet", 0, 99900, "MOLT4 AltSelector by RIGO"},
        Expected{214, "exhaust_temperature_1", "degrees Celsius x 70/3 (21000 is 900 degrees)", 0, 28000,
                 "OWK_QL6.egt.3"}}) {
    SCOPED_TRACE(e.id);
    // find_by returns a pointer into the list it is given, so `variables` has to stay alive in a
    // local for as long as `v` is read.
    const Json* v = find_by(variables, "id", e.id);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ((*v)["name"], e.name);
    EXPECT_EQ((*v)["unit"], e.unit);
    EXPECT_NEAR((*v)["low"].get<double>(), e.low, 1e-6);
    EXPECT_NEAR((*v)["high"].get<double>(), e.high, 1e-6);
    EXPECT_EQ((*v)["readers"][0]["name"], e.reader);
    // JSON has no number for NaN, so the preset is the text "nan", the same text that a post to
    // /api/variables takes as a value.
    EXPECT_NE(find_by((*v)["presets"], "value", "nan"), nullptr);
  }
  // The exhaust temperature's clamp at 1200 degrees is the high end, 28000 raw.
  const Json* temperature = find_by(variables, "id", 214);
  ASSERT_NE(temperature, nullptr);
  EXPECT_NE(find_by((*temperature)["presets"], "value", 28000.0), nullptr);
}

TEST_P(WorkbenchApi, SetVariablesReachTheSimulation) {
  EXPECT_EQ(post("/api/variables", Json{{"id", 109}, {"value", 5000}}).status, 200);
  EXPECT_EQ(variable(109), 5000);
  EXPECT_EQ(post("/api/variables", Json{{"id", 214}, {"value", "nan"}}).status, 200);
  // NaN is unequal to itself, so an equality check could not pass here. variable() turns the value
  // in the reply back into a double first.
  EXPECT_TRUE(std::isnan(variable(214)));
  // The request is well formed but names a variable outside the panel's list, which is answered
  // with 404 rather than 400.
  const Reply unknown = post("/api/variables", Json{{"id", 4242}, {"value", 1}});
  EXPECT_EQ(unknown.status, 404);
  EXPECT_EQ(unknown.body["error"], "variable 4242 is read by no gauge of the panel");
}

TEST_P(WorkbenchApi, AClickOnTheSpoilersRightHalfStepsTheSharedSpoilerVariables) {
  const auto [x, y] = on_gauge(kSpoilers, 66, 40);
  const Reply press = post("/api/mouse", Json{{"action", "press"}, {"x", x}, {"y", y}});
  ASSERT_EQ(press.status, 200);
  EXPECT_EQ(press.body["gauge"], kSpoilers);
  EXPECT_EQ(press.body["action"], "handler");
  EXPECT_EQ(press.body["cursor"], 1);
  // The values are read without waiting: the handler has to have run by the time the press is
  // answered. One click moves 325 and 327 to the same value.
  EXPECT_GT(variable(325), 0);
  EXPECT_EQ(variable(327), variable(325));
  // The module's key event is in the log, under the spoiler indicator.
  const Json events = get("/api/events?gauge=0").body["events"];
  const Json* sent = find_by(events, "name", "host_send_event");
  ASSERT_NE(sent, nullptr);
  // The log holds the arguments as text, hence "65786" in quotes, while a press reply gives its
  // key event's id as a number.
  EXPECT_EQ((*sent)["args"]["key_event"], "65786");
  EXPECT_EQ(post("/api/mouse", Json{{"action", "release"}, {"x", x}, {"y", y}}).status, 200);
}

TEST_P(WorkbenchApi, AHeldSelectorAreaRepeatsWhileTheButtonIsDown) {
  const auto [x, y] = on_gauge(kAltitudeSelector, 70, 27);
  const Reply press = post("/api/mouse", Json{{"action", "press"}, {"x", x}, {"y", y}});
  ASSERT_EQ(press.status, 200);
  EXPECT_EQ(press.body["action"], "key event");
  EXPECT_EQ(press.body["key_event"]["id"], 65892);
  EXPECT_TRUE(press.body["repeats"]);
  // The press itself makes the first step of 100. This read must come before the first repeat,
  // half a second later, or it would see more.
  EXPECT_EQ(variable(109), 100);
  // The server's rounds deliver the repeats: 0.5 s after the press, then 8 a second.
  EXPECT_TRUE(eventually([&] { return variable(109) >= 300; }, kRoundsWait));
  const Reply release = post("/api/mouse", Json{{"action", "release"}, {"x", x}, {"y", y}});
  // At least two, not exactly two: further repeats can arrive between the last poll and the
  // release.
  EXPECT_GE(release.body["repeated"].get<int>(), 2);
  const double released = variable(109);
  // The reply's own count is used because the number of repeats depends on timing. With 2 repeats
  // the value is 100 x (1 + 2) = 300, so a lost or doubled step would show.
  EXPECT_EQ(released, 100.0 * (1 + release.body["repeated"].get<int>()));
  // At 8 repeats a second one comes every 125 ms, so a hold that outlived its release would move
  // the value at least twice in this pause.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(variable(109), released);
}

// Two displays of one panel: a page's release lets go of its own hold only.
TEST_P(WorkbenchApi, HoldsBelongToThePageThatPressed) {
  const auto [x, y] = on_gauge(kAltitudeSelector, 70, 27);
  // Both displays press the same point, so the page name is all that tells their holds apart.
  const auto mouse = [&](const char* action, const char* page) {
    return post("/api/mouse", Json{{"action", action}, {"x", x}, {"y", y}, {"page", page}});
  };
  ASSERT_EQ(mouse("press", "display A").status, 200);
  // Display B taps the same knob while A holds it: one step, and B lets go of nothing of A's.
  ASSERT_EQ(mouse("press", "display B").status, 200);
  // B lets go well before the half second after which repeats start, so its own hold has none to
  // count.
  EXPECT_EQ(mouse("release", "display B").body["repeated"], 0);
  // A's repeats may already have begun, so the value is taken as a starting point instead of being
  // compared with a fixed number.
  const double after_b = variable(109);
  // Three more steps of 100 can come from A's hold alone, as B has released. That is why A's
  // release below must count at least 3.
  EXPECT_TRUE(eventually([&] { return variable(109) >= after_b + 300; }, kRoundsWait)) << "A's hold repeats on";
  EXPECT_GE(mouse("release", "display A").body["repeated"].get<int>(), 3);
  const double released = variable(109);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(variable(109), released);
  const Reply long_name = post("/api/mouse", Json{{"action", "press"}, {"x", x}, {"y", y}, {"page", std::string(65, 'p')}});
  EXPECT_EQ(long_name.status, 400);
}

TEST_P(WorkbenchApi, HoverNamesTheRegionItsCursorAndHelpText) {
  const auto [x, y] = on_gauge(kAltitudeSelector, 70, 27);
  const Reply hover = get("/api/hover?x=" + std::to_string(x) + "&y=" + std::to_string(y));
  ASSERT_EQ(hover.status, 200);
  EXPECT_EQ(hover.body["gauge"], kAltitudeSelector);
  EXPECT_EQ(hover.body["cursor"], 1);
  EXPECT_EQ(hover.body["css_cursor"], "e-resize");
  EXPECT_EQ(hover.body["help_text"], 0xA430);
  // The point lies outside all three boxes: the lowest one ends at y 250 and the one furthest
  // right at x 195. A miss is still a normal answer, with gauge -1.
  EXPECT_EQ(get("/api/hover?x=399&y=299").body["gauge"], -1);
  EXPECT_EQ(variable(109), 0) << "a hover acts on nothing";
}

TEST_P(WorkbenchApi, AFailedSystemShowsEachElementsResponse) {
  const Json before = get("/api/failures").body["systems"];
  const Json* system = find_by(before, "system", 2);
  ASSERT_NE(system, nullptr);
  EXPECT_FALSE((*system)["failed"]);
  // Asserted, because the checks below and the poll further down index into this list.
  ASSERT_EQ((*system)["elements"].size(), 2u);
  EXPECT_EQ((*system)["elements"][0]["response_name"], "rest");
  EXPECT_EQ((*system)["elements"][0]["shown"], "none");
  EXPECT_EQ(post("/api/failures", Json{{"system", 2}, {"failed", true}}).status, 200);
  // The post is answered before the gauge need show the failure, so the test polls until both the
  // flag and the first element's shown response have changed.
  EXPECT_TRUE(eventually(
      [&] {
        // The reply is held in a local because `now` points into it. A missing system counts as
        // not yet true, and the poll goes on.
        const Reply failures = get("/api/failures");
        const Json* now = find_by(failures.body["systems"], "system", 2);
        return now != nullptr && (*now)["failed"] == true && (*now)["elements"][0]["shown"] == "rest";
      },
      kRoundsWait));
  EXPECT_EQ(post("/api/failures", Json{{"system", 77}, {"failed", true}}).status, 404);
}

TEST_P(WorkbenchApi, TheEventLogGoesOnFromASequenceNumber) {
  const Reply first = get("/api/events?since=0");
  ASSERT_EQ(first.status, 200);
  ASSERT_FALSE(first.body["events"].empty());
  // Sequence numbers start at 1, so since=0 asks for the log from its beginning.
  EXPECT_EQ(first.body["events"][0]["sequence"], 1);
  const std::uint64_t last = first.body["last"];
  // The panel's "events" number is compared with the last sequence number read. Waiting for it to
  // grow ensures that the next request has something to return.
  EXPECT_TRUE(eventually([&] { return get("/api/panel").body["events"].get<std::uint64_t>() > last; }, kRoundsWait));
  const Json later = get("/api/events?since=" + std::to_string(last)).body["events"];
  ASSERT_FALSE(later.empty());
  // `since` is exclusive: after reading up to 40, a page asks with since=40 and gets 41 first,
  // with no event repeated or skipped.
  EXPECT_EQ(later[0]["sequence"], last + 1);
  const Reply filtered = get("/api/events?since=0&gauge=2");
  ASSERT_FALSE(filtered.body["events"].empty()) << "the exhaust temperature gauge logged nothing";
  for (const Json& e : filtered.body["events"]) EXPECT_EQ(e["gauge"], 2);
}

TEST_P(WorkbenchApi, PaintsComeAsTheBoxesThatChanged) {
  const Reply whole = get("/api/changes?since=0");
  ASSERT_EQ(whole.status, 200);
  const std::uint64_t paint = whole.body["paint"];
  EXPECT_GE(paint, 1u);
  // A page that holds no paint yet gets one box covering the whole 400 by 300 panel, not a list of
  // changes.
  ASSERT_EQ(whole.body["boxes"].size(), 1u);
  EXPECT_EQ(whole.body["boxes"][0]["box"], Json::array({0, 0, 400, 300}));
  EXPECT_EQ(whole.body["boxes"][0]["type"], "image/png");
  // Base64 puts three bytes into four characters, so eight characters check the first six bytes of
  // the PNG signature.
  EXPECT_EQ(whole.body["boxes"][0]["data"].get<std::string>().substr(0, 8), "iVBORw0K");  // "\x89PNG\r\n"
  // A paint from the future (another panel's) gets the whole panel again.
  EXPECT_TRUE(get("/api/changes?since=999999").body["whole"]);
  const Reply webp = get("/api/changes?since=0&format=webp");
  EXPECT_EQ(webp.body["boxes"][0]["type"], "image/webp");
  EXPECT_EQ(webp.body["boxes"][0]["data"].get<std::string>().substr(0, 4), "UklG");  // "RIFF"
  const Reply png = get("/api/picture.png");
  // The first byte of a PNG file is 0x89, not a letter, so the comparison starts at the second.
  EXPECT_EQ(png.bytes.substr(1, 3), "PNG");
  EXPECT_EQ(get("/api/picture.webp").bytes.substr(0, 4), "RIFF");
}

TEST_P(WorkbenchApi, RecordsAreTheStaticDecodersWithTheHostsState) {
  const Reply records = get("/api/gauges/1/records");
  ASSERT_EQ(records.status, 200);
  EXPECT_EQ(records.body["GaugeDescriptor"]["name"], "MOLT4 AltSelector by RIGO");
  EXPECT_EQ(records.body["elements"].size(), 3u);
  EXPECT_EQ(records.body["state"].size(), 3u);
  EXPECT_EQ(records.body["mouse_regions"].size(), 7u);
  EXPECT_EQ(records.body["panel_box"], Json::array({120, 10, 75, 38}));
  // The id comes from the records themselves, so the bitmap request follows the path a page would
  // take from an element to its picture.
  const int background = records.body["elements"][0]["bitmap_id"];
  const Reply bitmap = get("/api/gauges/1/bitmaps/" + std::to_string(background) + ".png");
  EXPECT_EQ(bitmap.status, 200);
  EXPECT_EQ(bitmap.bytes.substr(1, 3), "PNG");
  EXPECT_EQ(get("/api/gauges/1/bitmaps/9999.png").status, 404);
  // The panel's gauges are numbered 0 to 2, so 3 is the first index past the end.
  EXPECT_EQ(get("/api/gauges/3/records").status, 404);
}

TEST_P(WorkbenchApi, ModulesOfTheFolderAndNoOtherCanBeAdded) {
  const Json modules = get("/api/modules").body["modules"];
  const Json* epr = find_by(modules, "name", "EPR.gau");
  ASSERT_NE(epr, nullptr);
  EXPECT_FALSE((*epr)["on_panel"]);
  EXPECT_TRUE((*find_by(modules, "name", "vq4.spoilers.gau"))["on_panel"]);
  // A value is set before the module is added, so that a simulation started afresh by the
  // rebuilding would be noticed below.
  ASSERT_EQ(post("/api/variables", Json{{"id", 109}, {"value", 4200}}).status, 200);
  const Reply added = post("/api/modules", Json{{"name", "EPR.gau"}});
  ASSERT_EQ(added.status, 200) << added.bytes;
  ASSERT_EQ(added.body["gauges"].size(), 4u);
  // The added gauge comes last, which leaves the earlier indices as they were. It is listed by its
  // gauge name, "Epr", not by the file's name.
  EXPECT_EQ(added.body["gauges"][3]["gauge"], "Epr");
  EXPECT_EQ(variable(109), 4200) << "the simulation outlives the panel's rebuilding";
  // The list follows the gauges on the panel, so variable 208 has to be in it once the added gauge
  // is there.
  EXPECT_NE(find_by(get("/api/variables").body["variables"], "id", 208), nullptr);
  EXPECT_EQ(post("/api/modules", Json{{"name", "EPR.gau"}}).status, 409);
  // Paths out of the folder, an absolute path, an unknown name and an empty one all get the same
  // 404.
  for (const char* name : {"../EPR.gau", "/etc/passwd", "nothing.gau", ""})
    EXPECT_EQ(post("/api/modules", Json{{"name", name}}).status, 404) << name;
}

TEST_P(WorkbenchApi, TheFlightPlaysPausesAndScrubs) {
  Json flight = get("/api/flight").body;
  EXPECT_TRUE(flight["available"]);
  EXPECT_EQ(flight["end"], 2.0);
  flight = post("/api/flight", Json{{"action", "seek"}, {"time", 1.5}}).body;
  EXPECT_EQ(flight["time"], 1.5);
  // The recording has 8000 at 1 s and 16000 at 2 s, so halfway between them it gives 8000 + 0.5 x
  // 8000 = 12000. System 2 is marked failed from 1 s on.
  EXPECT_EQ(variable(325), 12000);
  EXPECT_TRUE((*find_by(get("/api/failures").body["systems"], "system", 2))["failed_by_flight"]);
  // Playing goes on from 1.5 s, so the end at 2.0 s is well within the wait.
  EXPECT_TRUE(post("/api/flight", Json{{"action", "play"}}).body["playing"]);
  // Played to its end, it stops there.
  EXPECT_TRUE(eventually([&] { return get("/api/flight").body["playing"] == false; }, kRoundsWait));
  EXPECT_EQ(variable(325), 16000);
  // A time before the start is moved to 0.0 rather than refused.
  EXPECT_EQ(post("/api/flight", Json{{"action", "seek"}, {"time", -5}}).body["time"], 0.0);
}

TEST_P(WorkbenchApi, ASweepMovesAVariableUntilStopped) {
  const Reply sweep = post("/api/sweep", Json{{"id", 214}, {"from", 0}, {"to", 28000}, {"seconds", 2}});
  ASSERT_EQ(sweep.status, 200);
  EXPECT_EQ(get("/api/variables").body["sweep"]["id"], 214);
  // The sweep starts at 0, so any value above that shows it has begun to move.
  EXPECT_TRUE(eventually([&] { return variable(214) > 0; }, kRoundsWait));
  EXPECT_EQ(del("/api/sweep").status, 200);
  const double stopped = variable(214);
  // Going from 0 to 28000 in 2 s averages 2800 raw in 200 ms, enough for a sweep still running to
  // be noticed.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(variable(214), stopped);
  EXPECT_EQ(post("/api/sweep", Json{{"id", 214}, {"from", 0}, {"to", 1}, {"seconds", 0}}).status, 400);
}

TEST_P(WorkbenchApi, ThePageIsServedFromItsFolder) {
  const Reply page = get("/");
  EXPECT_EQ(page.status, 200);
  // The page is not JSON, so `body` stays null and the text is looked for in `bytes`.
  EXPECT_NE(page.bytes.find("Gauge workbench"), std::string::npos);
  EXPECT_EQ(get("/main.js").status, 200);
}

}  // namespace
