# Blender's side of `make bench-cli`: import an OBJ, bisect it with the plane through the knife's
# line (seen from the front, so the plane holds the view direction), export it. Prints each
# stage's wall time. Run as: blender -b --factory-startup --python blender_cut.py -- IN OUT N,
# N the grid's quads a side, or minus the torus's.
import sys
import time

import bmesh
import bpy

source, target, n = sys.argv[sys.argv.index("--") + 1:][:3]
n = int(n)

bpy.ops.wm.read_factory_settings(use_empty=True)
start = time.perf_counter()
# Axes as in the file, so the plane below is in the file's coordinates.
bpy.ops.wm.obj_import(filepath=source, forward_axis="Y", up_axis="Z")
imported = time.perf_counter()

obj = bpy.context.selected_objects[0]
mesh = bmesh.new()
mesh.from_mesh(obj.data)
if n > 0:
    # The knife runs from vertex (0, row / n) to (1 + 0.5 / n, (row + 8) / n), as in
    # cli_bench.cpp.
    row = n // 2
    origin = (0.0, row / n)
    direction = (1.0 + 0.5 / n, 8.0 / n)
else:
    # The torus's: from its first vertex, (1.35, 0, 0), to the point (0, 1, 0).
    origin = (1.35, 0.0)
    direction = (-1.35, 1.0)
bmesh.ops.bisect_plane(mesh, geom=mesh.verts[:] + mesh.edges[:] + mesh.faces[:],
                       plane_co=(origin[0], origin[1], 0.0),
                       plane_no=(-direction[1], direction[0], 0.0))
mesh.to_mesh(obj.data)
mesh.free()
cut = time.perf_counter()

# The torus is written as it was read, with its normals, as the command writes it.
bpy.ops.wm.obj_export(filepath=target, forward_axis="Y", up_axis="Z", export_materials=False,
                      export_normals=n < 0)
exported = time.perf_counter()
print("BLENDER import %.4f bisect %.4f export %.4f faces %d" %
      (imported - start, cut - imported, exported - cut, len(obj.data.polygons)))
