"""Small 3D vector and matrix types for authoring geometry in plain Python.

Only what the model scripts use: 3-vectors with the usual operators, 3x3 / 4x4
matrices (row-major lists, column vectors), axis rotations and quaternions
in glTF order (x, y, z, w).
"""
import math


class Vector:
    __slots__ = ("x", "y", "z")

    def __init__(self, p=(0.0, 0.0, 0.0)):
        self.x, self.y, self.z = float(p[0]), float(p[1]), float(p[2])

    def __iter__(self):
        yield self.x
        yield self.y
        yield self.z

    def __len__(self):
        return 3

    def __getitem__(self, i):
        return (self.x, self.y, self.z)[i]

    def __repr__(self):
        return "Vector((%.4f, %.4f, %.4f))" % (self.x, self.y, self.z)

    def __add__(self, o):
        return Vector((self.x + o[0], self.y + o[1], self.z + o[2]))

    __radd__ = __add__

    def __sub__(self, o):
        return Vector((self.x - o[0], self.y - o[1], self.z - o[2]))

    def __rsub__(self, o):
        return Vector((o[0] - self.x, o[1] - self.y, o[2] - self.z))

    def __mul__(self, s):
        return Vector((self.x * s, self.y * s, self.z * s))

    __rmul__ = __mul__

    def __truediv__(self, s):
        return Vector((self.x / s, self.y / s, self.z / s))

    def __neg__(self):
        return Vector((-self.x, -self.y, -self.z))

    def dot(self, o):
        return self.x * o[0] + self.y * o[1] + self.z * o[2]

    def cross(self, o):
        return Vector((self.y * o[2] - self.z * o[1], self.z * o[0] - self.x * o[2], self.x * o[1] - self.y * o[0]))

    @property
    def length(self):
        return math.sqrt(self.dot(self))

    def normalized(self):
        n = self.length
        return Vector((0, 0, 0)) if n <= 1e-12 else self / n


class Matrix:
    """Square matrix, rows[r][c]; M @ v treats v as a column vector."""

    def __init__(self, rows):
        self.rows = [[float(c) for c in r] for r in rows]

    @property
    def size(self):
        return len(self.rows)

    @staticmethod
    def Identity(n):
        return Matrix([[1.0 if r == c else 0.0 for c in range(n)] for r in range(n)])

    @staticmethod
    def Rotation(angle, n, axis):
        c, s = math.cos(angle), math.sin(angle)
        m = {"X": [[1, 0, 0], [0, c, -s], [0, s, c]],
             "Y": [[c, 0, s], [0, 1, 0], [-s, 0, c]],
             "Z": [[c, -s, 0], [s, c, 0], [0, 0, 1]]}[axis]
        m = Matrix(m)
        return m.to_4x4() if n == 4 else m

    @staticmethod
    def Translation(t):
        m = Matrix.Identity(4)
        m.translation = t
        return m

    @staticmethod
    def from_columns(cols):
        return Matrix([[cols[c][r] for c in range(len(cols))] for r in range(len(cols))])

    def transposed(self):
        n = self.size
        return Matrix([[self.rows[c][r] for c in range(n)] for r in range(n)])

    @property
    def col(self):
        n = self.size
        return [Vector([self.rows[r][c] for r in range(3)]) for c in range(n)]

    def to_3x3(self):
        return Matrix([r[:3] for r in self.rows[:3]])

    def to_4x4(self):
        if self.size == 4:
            return Matrix(self.rows)
        m = Matrix.Identity(4)
        for r in range(3):
            m.rows[r][:3] = self.rows[r][:]
        return m

    @property
    def translation(self):
        return Vector([self.rows[r][3] for r in range(3)])

    @translation.setter
    def translation(self, t):
        for r in range(3):
            self.rows[r][3] = float(t[r])

    def __matmul__(self, o):
        n = self.size
        if isinstance(o, Matrix):
            return Matrix([[sum(self.rows[r][k] * o.rows[k][c] for k in range(n)) for c in range(n)]
                           for r in range(n)])
        v = list(o) + ([1.0] if n == 4 else [])
        return Vector([sum(self.rows[r][k] * v[k] for k in range(n)) for r in range(3)])

    def inverted(self):
        n = self.size
        a = [r[:] + [1.0 if i == j else 0.0 for j in range(n)] for i, r in enumerate(self.rows)]
        for c in range(n):
            p = max(range(c, n), key=lambda r: abs(a[r][c]))
            a[c], a[p] = a[p], a[c]
            d = a[c][c]
            a[c] = [x / d for x in a[c]]
            for r in range(n):
                if r != c:
                    f = a[r][c]
                    a[r] = [x - f * y for x, y in zip(a[r], a[c])]
        return Matrix([r[n:] for r in a])

    def column_major(self):
        n = self.size
        return [self.rows[r][c] for c in range(n) for r in range(n)]


def quat_mul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw,
            aw * bw - ax * bx - ay * by - az * bz)


def quat_axis(axis, deg):
    h = math.radians(deg) / 2
    s = math.sin(h)
    return (axis[0] * s, axis[1] * s, axis[2] * s, math.cos(h))


def quat_from_matrix(m):
    """Rotation part of a 3x3 / 4x4 matrix as (x, y, z, w)."""
    r = m.rows
    tr = r[0][0] + r[1][1] + r[2][2]
    if tr > 0:
        s = math.sqrt(tr + 1.0) * 2
        q = ((r[2][1] - r[1][2]) / s, (r[0][2] - r[2][0]) / s, (r[1][0] - r[0][1]) / s, 0.25 * s)
    elif r[0][0] > r[1][1] and r[0][0] > r[2][2]:
        s = math.sqrt(1.0 + r[0][0] - r[1][1] - r[2][2]) * 2
        q = (0.25 * s, (r[0][1] + r[1][0]) / s, (r[0][2] + r[2][0]) / s, (r[2][1] - r[1][2]) / s)
    elif r[1][1] > r[2][2]:
        s = math.sqrt(1.0 + r[1][1] - r[0][0] - r[2][2]) * 2
        q = ((r[0][1] + r[1][0]) / s, 0.25 * s, (r[1][2] + r[2][1]) / s, (r[0][2] - r[2][0]) / s)
    else:
        s = math.sqrt(1.0 + r[2][2] - r[0][0] - r[1][1]) * 2
        q = ((r[0][2] + r[2][0]) / s, (r[1][2] + r[2][1]) / s, 0.25 * s, (r[1][0] - r[0][1]) / s)
    n = math.sqrt(sum(c * c for c in q))
    q = tuple(c / n for c in q)
    return q if q[3] >= 0 else tuple(-c for c in q)


def matrix_from_quat(q):
    x, y, z, w = q
    return Matrix([[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
                   [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
                   [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]])


def engine_euler(x=0.0, y=0.0, z=0.0):
    """A local turn given as the game's Euler angles (degrees; Z, then X, then Y,
    about the bone's own axes in the left-handed world) as a glTF quaternion.
    The loader mirrors x, which keeps the X part and negates the Y and Z parts."""
    q = quat_mul(quat_axis((0, 1, 0), y), quat_mul(quat_axis((1, 0, 0), x), quat_axis((0, 0, 1), z)))
    return (q[0], -q[1], -q[2], q[3])


def engine_euler_of(q_gltf):
    """The game's Euler angles (degrees; Z, then X, then Y) of a local glTF
    rotation, after the loader's mirror of x."""
    x, y, z, w = q_gltf
    R = matrix_from_quat((x, -y, -z, w)).rows
    ex = math.degrees(math.asin(max(-1.0, min(1.0, -R[1][2]))))
    ey = math.degrees(math.atan2(R[0][2], R[2][2]))
    ez = math.degrees(math.atan2(R[1][0], R[1][1]))
    return [round(a, 3) + 0.0 for a in (ex, ey, ez)]
