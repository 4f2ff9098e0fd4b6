#!/usr/bin/env python3
"""Runs one scene in the engine's benchmark and in the peer 2D engine (the Debian package `love`)
alternately and prints both, with the ratios of the medians (engine / peer; below 1 the engine is
faster). Not part of CI or of the test command; see bench/README.md for how the scenes are matched.

    bench/peers/particles [--runs N] [--counts 10000,50000] [--build DIR] [--no-build]
    bench/peers/sprites   [--runs N] [--counts 10000,50000] [--build DIR] [--no-build]
"""
import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PEER_GAME = os.path.join(ROOT, "bench", "peers", "love")
FRAMES = 300  # the engine's benchmarks run this many iterations

SCENES = {
    "particles": {"target": "bench_particle", "benchmark": "BM_PeerParticleScene",
                  "figures": ["update_ms", "frame_ms"]},
    "sprites": {"target": "bench_graphics", "benchmark": "BM_PeerSpriteScene", "figures": ["frame_ms", "cpu_ms", "main_ms"]},
}


def ensure_peer():
    if shutil.which("love"):
        return True
    print("installing the peer engine (Debian package love) ...", flush=True)
    command = ["apt-get", "install", "-y", "--no-install-recommends", "love"]
    if os.geteuid() != 0:
        command = ["sudo"] + command
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    if subprocess.run(command, env=env).returncode != 0 or not shutil.which("love"):
        print("the peer engine could not be installed: only the engine's side runs", file=sys.stderr)
        return False
    return True


def build(build_dir, target):
    subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DQUORRIN_TESTS=OFF", "-DQUORRIN_BENCH=ON", "-DQUORRIN_SANITIZE=OFF", "-DQUORRIN_FUZZ=OFF"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "--target", target], check=True)


def environment():
    # Both run on the same offscreen OpenGL context of SDL2 over Mesa, without sound.
    return dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")


def run_engine(build_dir, scene, count):
    program = os.path.join(build_dir, "bench", SCENES[scene]["target"])
    # The engine prints its own console lines on the standard output: the results go to a file.
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        result = subprocess.run([program, "--benchmark_filter=^%s/%d/" % (SCENES[scene]["benchmark"], count),
                                 "--benchmark_out=" + out.name, "--benchmark_out_format=json"],
                                env=environment(), capture_output=True, text=True)
        if result.returncode != 0:
            raise RuntimeError("the engine's benchmark failed:\n" + result.stderr[-2000:])
        with open(out.name) as written:
            runs = json.load(written)["benchmarks"]
    if not runs or runs[0].get("error_occurred") or "error_message" in runs[0]:
        raise RuntimeError("the engine's benchmark did not run: %s" % (runs[0].get("error_message") if runs else ""))
    return {k: float(v) for k, v in runs[0].items() if isinstance(v, (int, float))}


def run_peer(scene, count):
    result = subprocess.run(["love", PEER_GAME, scene, str(count), str(FRAMES)], env=environment(),
                            capture_output=True, text=True, timeout=1800)
    for line in result.stdout.splitlines():
        if line.startswith("peer "):
            return {k: float(v) for k, v in re.findall(r"(\w+)=([-0-9.eE]+)", line)}
    raise RuntimeError("the peer program printed no result:\n" + result.stdout[-1000:] + result.stderr[-2000:])


def load():
    return "%.1f %.1f %.1f" % os.getloadavg()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("scene", choices=sorted(SCENES))
    parser.add_argument("--runs", type=int, default=3, help="alternations (engine, then peer), at least 3")
    parser.add_argument("--counts", default="10000,50000")
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "bench"), help="optimised build directory")
    parser.add_argument("--no-build", action="store_true", help="use the benchmark already built")
    args = parser.parse_args()
    scene = args.scene
    figures = SCENES[scene]["figures"]
    counts = [int(c) for c in args.counts.split(",") if c]
    runs = max(args.runs, 3)

    have_peer = ensure_peer()
    if not args.no_build:
        build(args.build, SCENES[scene]["target"])
    print("scene %s, %d frames a run, %d alternations; load average %s, %d cores" %
          (scene, FRAMES, runs, load(), os.cpu_count() or 0), flush=True)
    for count in counts:
        engine, peer = [], []
        for run in range(1, runs + 1):
            e = run_engine(args.build, scene, count)
            engine.append(e)
            line = "  %6d run %d  engine " % (count, run) + " ".join(
                "%s=%.4f" % (k, e.get(k, 0)) for k in figures + ["live", "coverage"] if k in e)
            if have_peer:
                p = run_peer(scene, count)
                peer.append(p)
                line += "  |  peer " + " ".join(
                    "%s=%.4f" % (k, p.get(k, 0)) for k in figures + ["live", "coverage"] if k in p)
            print(line + "  (load %s)" % load(), flush=True)
        for figure in figures:
            mine = statistics.median(r[figure] for r in engine)
            if peer:
                theirs = statistics.median(r[figure] for r in peer)
                ratio = mine / theirs if theirs > 0 else float("inf")
                # Each run's engine and peer figures were taken back to back: the median of their
                # ratios moves less with the machine's load than the ratio of the medians.
                paired = statistics.median(e[figure] / p[figure] for e, p in zip(engine, peer) if p[figure] > 0)
                print("%s %6d %-9s engine %.4f ms  peer %.4f ms  ratio of medians %.2f  median of run ratios %.2f" %
                      (scene, count, figure, mine, theirs, ratio, paired), flush=True)
            else:
                print("%s %6d %-9s engine %.4f ms  (no peer)" % (scene, count, figure, mine), flush=True)
    print("load average at the end %s" % load())
    return 0


if __name__ == "__main__":
    sys.exit(main())
