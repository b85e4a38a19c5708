# Time against model size, one line per way, log scales.
# gnuplot -e "data='…'; out='…'" bench/plot.gp
set terminal pngcairo size 1000,650 font ",11"
set output out
set logscale xy
set xlabel "model size (MB: S and the vectors)"
set ylabel "seconds, all reactions at 90 % (median)"
set title "FVA: every reaction minimised and maximised"
set key outside right top
set grid
titles = "cold start (Octave glpk per LP)|solver floor: GLPK in C++|bandmoor, 4 outputs|bandmoor, 7 outputs|solver floor: CLP in C++|bandwick, 4 outputs|bandwick, 7 outputs"
title_of(i) = system(sprintf("echo '%s' | cut -d'|' -f%d", titles, i))
plot for [i=2:8] data using 1:i with linespoints lw 2 title title_of(i-1)
