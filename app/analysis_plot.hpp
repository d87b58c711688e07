#pragma once
// The diagrams of `dovrane plot` that are the host's own analyses rather than the
// extension's: residue-curve maps, complete binary diagrams (txx), relative volatility,
// and families of T-x-y or P-x-y diagrams at several pressures or temperatures. Computed
// by analysis/ (analysis/requests.hpp, which judges the request) and drawn by the
// renderer; the extension is not involved.
#include <string>
#include <vector>

#include "analysis/requests.hpp"
#include "app/output_folder.hpp"
#include "app/plot_record.hpp"

namespace app {

struct AnalysisPicture {
    std::vector<OutputFile> files;   // the pictures, curves.csv or table.csv, plot.json
    std::vector<std::string> lines;  // what standard output shows
    std::vector<std::string> notes;  // what is not as asked (failed points, curves that stopped)
};

// The request's package "default" (or none) is the default package's property package.
// The pictures are drawn as those of the extension's diagrams: in `formats` ("png", "svg",
// "pdf", in that order, each once) with the options of `pictures`, whose list of files is
// filled in (plot.json last); plot.json records them as it does for those diagrams.
// Throws what analysis::run throws: analysis::RequestError (bad usage), NameError (an
// unknown name), Failure (nothing to draw).
AnalysisPicture drawAnalysis(analysis::Request request, const std::vector<std::string>& formats, OutputRecord& pictures);

}  // namespace app
