#pragma once
// A plot object of the host. Axis 0 is horizontal, axis 1 vertical; a data set is named
// by a 16-bit id; a colour is a number (red in the low byte, green, blue) or a name.
// Properties are written through members of the property's name.
#include <cstdint>
#include <string>

#include "host/variables.hpp"

namespace host {

struct Plot : com::Unknown {
    static constexpr com::Guid iid = com::Guid::parse("{7A3E1C21-5B2D-4E8F-9A61-3C0D2B7E4F10}");
    using Base = com::Unknown;

    virtual void UseCursorStyle(Bool16 use) = 0;
    virtual void CursorStyle(const std::string& style) = 0;
    virtual void TitleData(const std::string& title) = 0;
    virtual void TitleBorderColour(const Variant& colour) = 0;
    virtual void TitleBackgroundColour(const Variant& colour) = 0;
    virtual void DataPlotAreaBackgroundColour(const Variant& colour) = 0;
    virtual void TitleBackgroundVisible(Bool16 visible) = 0;
    virtual void TitleVisible(Bool16 visible) = 0;
    virtual void DataPlotAreaBackgroundVisible(Bool16 visible) = 0;
    virtual void DataPlotAreaBorderVisible(Bool16 visible) = 0;
    virtual void LegendDynamicAlignment(Bool16 dynamic) = 0;
    virtual void LegendVisible(Bool16 visible) = 0;
    virtual void GridVisible(Bool16 visible) = 0;
    virtual void LegendDirection(std::int32_t direction) = 0;
    virtual void SetTitleBase(std::int16_t x, std::int16_t y) = 0;
    virtual void SetLegendBase(std::int16_t x, std::int16_t y) = 0;
    virtual void SetAxisFormat(std::int32_t axis, const std::string& format) = 0;
    virtual void SetAxisLabelData(std::int32_t axis, const std::string& label) = 0;
    virtual void SetAxisLabelVisible(std::int32_t axis, Bool16 visible) = 0;
    virtual void SetAxisVisible(std::int32_t axis, Bool16 visible) = 0;
    // On an id that exists already, replaces that data set.
    virtual void CreateXYDataSet(std::int16_t id, const std::string& title) = 0;
    // Links the set to a host variable; the set always draws the variable's current values.
    virtual void SetDataSetXData(std::int16_t id, const Ptr<com::Unknown>& variable) = 0;
    virtual void SetDataSetYData(std::int16_t id, const Ptr<com::Unknown>& variable) = 0;
    virtual void SetDataSetColour(std::int16_t id, const Variant& colour) = 0;
    virtual void SetDataSetSymbol(std::int16_t id, std::int32_t symbol) = 0;
    virtual void SetDataSetLineStyle(std::int16_t id, std::int32_t style) = 0;
    virtual void SetDataSetLegendVisibility(std::int16_t id, Bool16 visible) = 0;
    virtual void ShowDataSet(std::int16_t id, Bool16 visible) = 0;
};

}  // namespace host
