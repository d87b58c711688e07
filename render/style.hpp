#pragma once
// The look of a diagram: every length in pixels of the 800 x 600 reference picture (scaled
// with the picture), every font size in the same pixels.

namespace render::style {

inline constexpr double kReferenceWidth = 800.0;
inline constexpr double kReferenceHeight = 600.0;
inline constexpr double kMinScale = 0.75;  // below it fonts and lines would be too small to read

inline constexpr const char* kFontFamily = "DejaVu Sans";
inline constexpr double kTitleFontSize = 18.0;
inline constexpr double kAxisLabelFontSize = 14.0;
inline constexpr double kTickLabelFontSize = 12.0;
inline constexpr double kLegendFontSize = 12.0;
inline constexpr double kCaptionFontSize = 13.0;
inline constexpr double kCornerNameFontSize = 14.0;  // bold
inline constexpr double kCaptionGrey = 0.2;           // caption text, a shade lighter than the title

inline constexpr double kOuterMargin = 14.0;       // between the picture's edge and anything drawn
inline constexpr double kTitlePadX = 16.0;         // inside the title block
inline constexpr double kTitlePadY = 6.0;
inline constexpr double kTitleGap = 12.0;          // title block to plot area
inline constexpr double kTitleBorderWidth = 1.5;
inline constexpr double kCaptionGap = 6.0;         // title block to caption

inline constexpr double kTickLength = 5.0;
inline constexpr double kTickLabelGap = 4.0;       // tick end to its label
inline constexpr double kAxisLabelGap = 8.0;       // tick labels to the axis label
inline constexpr double kMinTickSpacingX = 64.0;   // fewer ticks than this would crowd
inline constexpr double kMinTickSpacingY = 48.0;
inline constexpr double kTickLabelMinGap = 10.0;   // between neighbouring labels
inline constexpr double kAxisLineWidth = 1.2;
inline constexpr double kBorderWidth = 1.2;
inline constexpr double kGridWidth = 0.8;
inline constexpr double kGridDarkening = 0.22;     // grid colour = background, this much toward black

inline constexpr double kSeriesLineWidth = 2.0;
inline constexpr double kMarkerRadius = 3.5;
inline constexpr double kMarkerStrokeWidth = 1.5;  // plus, cross and open markers
inline constexpr double kDashOn = 8.0, kDashOff = 5.0;
inline constexpr double kDotOff = 4.5;             // dotted: round dots this far apart
inline constexpr double kDashDotOff = 4.0;

inline constexpr double kLegendGap = 16.0;         // plot area to legend
inline constexpr double kLegendPad = 8.0;          // inside the legend box
inline constexpr double kLegendSample = 36.0;      // length of the line sample
inline constexpr double kLegendSwatchHeight = 10.0; // the sample of a filled area, as long as the line sample
inline constexpr double kLegendSampleGap = 8.0;    // sample to title
inline constexpr double kLegendRowGap = 5.0;
inline constexpr double kLegendColumnGap = 18.0;   // between entries of a horizontal legend
inline constexpr double kLegendBorderWidth = 0.8;
inline constexpr double kLegendMaxTextShare = 0.3; // longest legend title, as a share of the picture width
inline constexpr double kLegendBorderGrey = 0.45;

// Ternary diagrams.
inline constexpr double kTernaryMinTickSpacing = 36.0;  // along a side of the equilateral triangle
inline constexpr double kCornerNameGap = 6.0;           // triangle corner (or end tick label) to the name
// Sine and cosine of the 60 degrees of an equilateral triangle.
inline constexpr double kSin60 = 0.86602540378443864676;
inline constexpr double kCos60 = 0.5;

// The report look.
inline constexpr double kReportGridGrey = 0.85;    // on the white plot area

// Axis ranges.
inline constexpr double kRangePadding = 0.03;      // share of the data span added on each side
inline constexpr double kCompositionMinSpan = 0.5; // data in [0, 1] spanning this much show exactly 0..1
inline constexpr double kFlatRangeShare = 0.1;     // half-span around a constant non-zero value, as its share
inline constexpr double kFlatRangeZero = 1.0;      // half-span around a constant zero

}  // namespace render::style
