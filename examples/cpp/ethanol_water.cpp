// Ethanol and water with NRTL at one atmosphere: a bubble point, a flash, the azeotrope and
// the T-x-y table, through the installed library alone. With an argument, the table is
// also written there as CSV (x, bubble T, dew T in degrees C).
#include <dovrane/dovrane.hpp>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    try {
        const auto nrtl = dovrane::Package::create("NRTL", {"Ethanol", "Water"});
        const auto atm = dovrane::Condition::pressure(101.325);  // kPa

        const auto bubble = nrtl.bubblePoint(atm, {0.5, 0.5});
        if (!bubble.ok()) {
            std::fprintf(stderr, "ethanol_water: %s\n", bubble.reason.c_str());
            return 1;
        }
        std::printf("bubble point of x = 0.5: %.3f C, vapour y(ethanol) = %.4f\n", bubble.temperature,
                    bubble.incipient[0]);

        const auto flash = nrtl.flash(82.0, 101.325, {0.5, 0.5});
        if (flash.ok()) std::printf("flash at 82 C: vapour fraction %.4f\n", flash.vapourFraction());

        for (const auto& a : dovrane::azeotropes(nrtl, atm).azeotropes)
            std::printf("azeotrope: x(ethanol) = %.4f at %.3f C (%s)\n", a.x[0], a.temperature,
                        dovrane::kindName(a.kind));

        const auto table = dovrane::txy(nrtl, 101.325, 50);
        std::printf("T-x-y: %zu points, %d failed\n", table.size(), table.failedCount);
        if (argc > 1) {
            std::FILE* out = std::fopen(argv[1], "w");
            if (!out) {
                std::fprintf(stderr, "ethanol_water: cannot write %s\n", argv[1]);
                return 2;
            }
            for (std::size_t i = 0; i < table.size(); ++i)
                std::fprintf(out, "%.17g,%.17g,%.17g\n", table.x[i], table.bubble[i], table.dew[i]);
            std::fclose(out);
        }
        return table.failedCount == 0 ? 0 : 1;
    } catch (const dovrane::Error& e) {
        std::fprintf(stderr, "ethanol_water: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ethanol_water: %s\n", e.what());
        return 2;
    }
}
