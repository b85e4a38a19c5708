# Time against model size, one line per way, log scales.
# gnuplot -e "data='…'; out='…'" bench/plot.gp
set terminal pngcairo size 1000,650 font ",11"
set output out
set logscale xy
set xlabel "model size (MB: S and the vectors)"
set ylabel "seconds, all reactions at 90 % (median)"
set title "FVA: every reaction minimised and maximised"
set key top left
set grid
plot for [i=2:8] data using 1:i with linespoints lw 2 title columnheader(i)
