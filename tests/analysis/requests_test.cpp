// Analyses as front ends ask for them: JSON requests read or refused by name, each
// diagram's summary and picture, the judging of conditions and components, and a scene
// as JSON for a page that draws it itself.
#include <gtest/gtest.h>

#include "analysis/errors.hpp"
#include "analysis/requests.hpp"

namespace analysis {
namespace {

using Json = nlohmann::json;

TEST(AnalysisRequest, IsReadFromJson) {
    const Request r = requestFromJson(Json::parse(
        R"({"diagram":"txy","package":"NRTL","components":["Ethanol","Water"],"pressures":[50,101.325],"points":11})"));
    EXPECT_EQ(r.diagram, Diagram::TxyFamily);
    EXPECT_EQ(r.package, "NRTL");
    EXPECT_EQ(r.components, (std::vector<std::string>{"Ethanol", "Water"}));
    EXPECT_EQ(r.pressures, (std::vector<double>{50, 101.325}));
    EXPECT_TRUE(r.temperatures.empty());
    EXPECT_EQ(r.points, 11);
    const Request t = requestFromJson(Json::parse(
        R"({"diagram":"txx","package":"NRTL","components":["Water","1-Butanol"],"pressure":101.325,"lowestTemperature":20})"));
    EXPECT_EQ(t.pressures, (std::vector<double>{101.325}));
    EXPECT_EQ(t.lowestTemperature, 20.0);
    EXPECT_EQ(t.ternaryForm, render::TernaryForm::Equilateral);
    const Request m = requestFromJson(Json::parse(
        R"({"diagram":"residue","package":"NRTL","components":["A","B","C"],"pressure":101.325,"ternaryForm":"right"})"));
    EXPECT_EQ(m.ternaryForm, render::TernaryForm::RightAngled);
}

TEST(AnalysisRequest, RefusesMalformedJsonByName) {
    const struct {
        const char* json;
        const char* message;
    } cases[] = {
        {R"([1,2])", "a JSON object"},
        {R"({"package":"NRTL","components":["A","B"]})", "\"diagram\""},
        {R"({"diagram":"pie","package":"NRTL","components":["A","B"]})", "no analysis is called \"pie\""},
        {R"({"diagram":"alpha","package":7,"components":["A","B"]})", "\"package\""},
        {R"({"diagram":"alpha","package":"NRTL","components":"A,B"})", "\"components\""},
        {R"({"diagram":"alpha","package":"NRTL","components":["A",2]})", "\"components\""},
        {R"({"diagram":"alpha","package":"NRTL","components":["A","B"],"pressure":"1 atm"})", "\"pressure\""},
        {R"({"diagram":"txy","package":"NRTL","components":["A","B"],"pressures":5})", "\"pressures\""},
        {R"({"diagram":"alpha","package":"NRTL","components":["A","B"],"points":2.5})", "\"points\""},
        {R"({"diagram":"residue","package":"NRTL","components":["A","B","C"],"ternaryForm":"round"})",
         "\"ternaryForm\" is \"equilateral\" or \"right\", not \"round\""},
        {R"({"diagram":"residue","package":"NRTL","components":["A","B","C"],"ternaryForm":1})", "\"ternaryForm\""},
    };
    for (const auto& c : cases) {
        try {
            requestFromJson(Json::parse(c.json));
            ADD_FAILURE() << c.json;
        } catch (const RequestError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

Request request(Diagram d, std::vector<std::string> components, std::vector<double> pressures,
                std::vector<double> temperatures = {}) {
    Request r;
    r.diagram = d;
    r.package = "NRTL";
    r.components = std::move(components);
    r.pressures = std::move(pressures);
    r.temperatures = std::move(temperatures);
    return r;
}

TEST(AnalysisRequest, GivesEachDiagramItsPictureAndSummary) {
    const struct {
        Request request;
        std::vector<const char*> keys;
        bool picture;
    } cases[] = {
        {request(Diagram::Azeotropes, {"Ethanol", "Water"}, {101.325}), {"azeotropes", "notes"}, false},
        {request(Diagram::Residue, {"Acetone", "Chloroform", "Methanol"}, {101.325}),
         {"azeotropes", "singularPoints", "curves", "liquidLiquidRegion", "notes"}, true},
        {request(Diagram::Txx, {"Water", "1-Butanol"}, {101.325}), {"lowestTemperature", "threePhaseLine", "notes"}, true},
        {request(Diagram::Alpha, {"Ethanol", "Water"}, {}, {70}), {"azeotropes", "notes"}, true},
        {request(Diagram::PxyFamily, {"Acetone", "Chloroform"}, {}, {40, 60}), {"members", "notes"}, true},
    };
    for (const auto& c : cases) {
        const Outcome o = run(c.request);
        EXPECT_EQ(o.scene.has_value(), c.picture) << diagramName(c.request.diagram);
        for (const char* key : c.keys) EXPECT_TRUE(o.summary.contains(key)) << diagramName(c.request.diagram) << " " << key;
        EXPECT_FALSE(o.lines.empty());
        EXPECT_TRUE(o.notes.empty());
        EXPECT_EQ(o.package, "NRTL");
    }
}

TEST(AnalysisRequest, JudgesComponentsConditionsAndNames) {
    const struct {
        Request request;
        const char* message;
    } refused[] = {
        {request(Diagram::Residue, {"Ethanol", "Water"}, {101.325}), "needs three components, not 2"},
        {request(Diagram::Azeotropes, {"Ethanol"}, {101.325}), "needs two or three components, not 1"},
        {request(Diagram::Alpha, {"Ethanol", "Water"}, {101.325}, {70}), "one pressure or one temperature, not both"},
        {request(Diagram::Txx, {"Water", "1-Butanol"}, {}, {90}), "at a pressure, not at a temperature"},
        {request(Diagram::TxyFamily, {"Ethanol", "Water"}, {}, {50}), "at pressures, not at temperatures"},
        {request(Diagram::Alpha, {"Ethanol", "Water"}, {NAN}), "not a finite number"},
        {request(Diagram::Alpha, {"Ethanol", "Water"}, {0}), "not above 0 kPa"},
        {request(Diagram::Alpha, {"Ethanol", "Water"}, {}, {-300}), "below absolute zero"},
    };
    for (const auto& c : refused) {
        try {
            run(c.request);
            ADD_FAILURE() << c.message;
        } catch (const RequestError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(run(request(Diagram::Alpha, {"Ethanol", "Unobtainium"}, {101.325})), NameError);
    Request unknownPackage = request(Diagram::Alpha, {"Ethanol", "Water"}, {101.325});
    unknownPackage.package = "NoSuchModel";
    EXPECT_THROW(run(unknownPackage), NameError);
    EXPECT_THROW(run(request(Diagram::Alpha, {"Ethanol", "Water"}, {1e6})), Failure);
}

TEST(SceneJson, GivesEachSeriesItsPointsWithGapsAsNull) {
    render::Scene s;
    s.title = "T";
    s.axes[0].label = "x";
    s.axes[1].label = "y";
    render::Series a;
    a.title = "a";
    a.colour = render::Colour{std::uint32_t(255)};
    a.x = {0, render::kGapValue, 1};
    a.y = {1, 2, 3};
    s.series.push_back(a);
    const auto j = sceneJson(s);
    EXPECT_EQ(j.at("title"), "T");
    ASSERT_EQ(j.at("series").size(), 1u);
    const auto& points = j["series"][0].at("points");
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0], nlohmann::ordered_json({0.0, 1.0}));
    EXPECT_TRUE(points[1].is_null());
    EXPECT_EQ(j["series"][0].at("colour"), 255);
    EXPECT_EQ(j["series"][0].at("legend"), true);
    EXPECT_FALSE(j["series"][0].contains("lineWidth"));
    EXPECT_FALSE(j["series"][0].contains("fillOpacity"));
    EXPECT_FALSE(j.contains("ternary"));
}

// What the host adds to a picture reaches a page that draws it itself: the caption, the
// units, the ternary's corners and form, a bold line and a filled area.
TEST(SceneJson, CarriesThePresentation) {
    Request r;
    r.diagram = Diagram::Residue;
    r.package = "NRTL-LLE";
    r.components = {"Water", "Ethanol", "Benzene"};
    r.pressures = {101.325};
    const Outcome o = run(r);
    ASSERT_TRUE(o.scene.has_value());
    const auto j = sceneJson(*o.scene);
    EXPECT_EQ(j.at("caption"), "Water \u2013 Ethanol \u2013 Benzene \u00b7 NRTL-LLE \u00b7 101.325 kPa \u00b7 mole fractions");
    EXPECT_EQ(j.at("ternary").at("components"), nlohmann::ordered_json({"Water", "Ethanol", "Benzene"}));
    EXPECT_EQ(j.at("ternary").at("form"), "equilateral");
    int bold = 0, filled = 0;
    for (const auto& series : j.at("series")) {
        if (series.contains("lineWidth") && series["lineWidth"].get<double>() > 3) ++bold;
        if (series.contains("fillOpacity")) ++filled;
    }
    EXPECT_EQ(bold, 3);  // the distillation boundaries
    EXPECT_EQ(filled, 1);  // the liquid-liquid region
    Request alpha;
    alpha.diagram = Diagram::Alpha;
    alpha.package = "NRTL";
    alpha.components = {"Ethanol", "Water"};
    alpha.pressures = {101.325};
    const auto a = sceneJson(*run(alpha).scene);
    EXPECT_EQ(a.at("horizontalUnit"), "mol/mol");
    EXPECT_FALSE(a.contains("ternary"));
}

}  // namespace
}  // namespace analysis
