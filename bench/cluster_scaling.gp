# Speed-up against one core, from bench/cluster_scaling's report:
#   gnuplot -e "data='PREFIX'; out='FILE.png'" bench/cluster_scaling.gp
# with the series bench/cluster_scaling_plot.py writes under PREFIX.
set terminal pngcairo size 1000,420 font ",10"
set output out
set multiplot layout 1,2
set xlabel "cores in all (ranks x threads)"
set ylabel "speed-up against the engine on one core"
set xrange [0.8:8.5]
set yrange [0:9]
set xtics (1, 2, 4, 8)
set key top left
set grid
do for [which in "large list"] {
    set title (which eq "large") ? "Recon3D: one model, its chunks shared" : "20 models: whole models and, of the largest, chunks shared"
    plot x title "linear" with lines dashtype 2 lc rgb "gray", \
         0.8 * x title "0.8 x linear" with lines dashtype 3 lw 1.5 lc rgb "#888888", \
         data.'-'.which.'-ceiling.dat' title "separate runs at once (ceiling)" with linespoints pt 6 dashtype 4 lc rgb "#9467bd", \
         data.'-'.which.'-engine.dat' title "one process, engine threads (1 x T)" with linespoints pt 7 lc rgb "#1f77b4", \
         data.'-'.which.'-ranks.dat' title "mpirun, one thread per rank (R x 1)" with linespoints pt 5 lc rgb "#d62728", \
         data.'-'.which.'-hybrid.dat' title "mpirun, threads in ranks (R x T)" with points pt 9 ps 1.4 lc rgb "#2ca02c"
}
unset multiplot
