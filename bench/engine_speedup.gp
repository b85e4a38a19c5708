# engine_speedup.gp: the engine's speed-up over threads against the ideal.
# gnuplot -e "data='speedup.dat'; out='engine_speedup.png'" engine_speedup.gp
set terminal pngcairo size 640,480 font ",11"
set output out
if (!exists("load")) load = "?"
set title sprintf("fvaengine on Recon3D, every reaction at 90 %% (GLPK)\nmachine shared, load average %s on 15 cores", load)
set xlabel "threads"
set ylabel "speed-up over one thread"
set key top left
set grid
set xrange [0:16]
set yrange [0:16]
plot x title "ideal" with lines dashtype 2 lc rgb "#888888", \
     0.8 * x title "0.8 T" with lines dashtype 3 lc rgb "#888888", \
     data using 1:2 title "measured speed-up" with linespoints lw 2 pt 7 lc rgb "#1f77b4", \
     data using 1:3 title "cores busy (CPU s / wall s)" with linespoints lw 1 pt 6 lc rgb "#d62728"
