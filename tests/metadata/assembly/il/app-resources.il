// The French satellite of App.
.assembly App.resources { .ver 2:5:0:1 .culture "fr" }
.module App.resources.dll
