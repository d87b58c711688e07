# %% [markdown]
# # Ethanol and water at one atmosphere
#
# A notebook in script form (each `# %%` is a cell): the T-x-y diagram of ethanol and water
# with NRTL, its azeotrope, and a figure when matplotlib is installed. Run it as a script,
# or open it as a notebook in an editor that reads the cell markers. Set DOVRANE_FIGURE to
# choose where the figure is saved (default: ethanol-water-txy.png here).

# %%
import os

import dovrane

nrtl = dovrane.Package("NRTL", ["Ethanol", "Water"])
x, bubble, dew, failed = dovrane.txy(nrtl, P=101.325, steps=50)
print(f"{len(x)} points, {failed.sum()} failed; bubble {bubble.min():.2f} to {bubble.max():.2f} C")

# %%
for a in dovrane.azeotropes(nrtl, P=101.325):
    print(f"{a.kind} azeotrope at x(ethanol) = {a.x[0]:.4f}, {a.T:.2f} C")

# %%
try:
    import matplotlib
    matplotlib.use(os.environ.get("MPLBACKEND", "Agg"))
    import matplotlib.pyplot as plt
except ImportError:
    plt = None
    print("matplotlib is not installed: no figure")

if plt is not None:
    fig, ax = plt.subplots(figsize=(6, 4.5))
    ax.plot(x, bubble, label="bubble point (liquid)")
    ax.plot(x, dew, label="dew point (vapour)")
    ax.set_xlabel("mole fraction of ethanol")
    ax.set_ylabel("temperature, °C")
    ax.set_title("Ethanol – water, NRTL, 101.325 kPa")
    ax.set_xlim(0, 1)
    ax.legend()
    ax.grid(alpha=0.3)
    figure = os.environ.get("DOVRANE_FIGURE", "ethanol-water-txy.png")
    fig.savefig(figure, dpi=100)
    plt.close(fig)
    print(f"wrote {figure}")
