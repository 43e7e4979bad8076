/*
 * Holds the matrix, vector, plane, segment and ray functions to results worked out by hand.
 * Vectors are rows that multiply a matrix from the left, so the left factor of a product acts
 * first and a translation sits in the last row; most expected matrices below rest on that. Results
 * that floats can hold exactly are compared with EXPECT_EQ, while those that pass through pi or a
 * square root go through the two near-comparison helpers. The sample matrices are constants shared
 * by the tests, which copy them before changing anything.
 */
#include "engine/graphics/device/matrix4.h"
#include "engine/graphics/device/viewportrect.h"
#include "engine/graphics/groundpoint.h"
#include "engine/graphics/intersection.h"
#include "engine/graphics/mathtables.h"
#include "engine/graphics/matrix3.h"
#include "engine/graphics/plane.h"
#include "engine/graphics/vector2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// In single precision cos(kPi / 2) is about -4.4e-8 rather than 0, so quarter turns need a
// tolerance.
constexpr float kPi = std::numbers::pi_v<float>;

// Fills the matrix row by row. The list must hold sixteen values, as the loop takes one per
// element without checking the length.
CMatrix4 MakeMatrix(std::initializer_list<float> values)
{
    CMatrix4 matrix;
    auto it = values.begin();
    for (auto& row : matrix.m)
        for (float& element : row)
            element = *it++;
    return matrix;
}

// A sample without symmetry, so that a transposed or mirrored result shows.
const CMatrix4 kSample = MakeMatrix({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
// The last column is (0, 0, 0, 1) and the upper left 3 x 3 block has determinant 2 * 12 + 1 * 1 =
// 25, so an inverse exists.
const CMatrix4 kInvertible = MakeMatrix({2, 0, 1, 0, 1, 3, 0, 0, 0, 1, 4, 0, 5, -2, 3, 1});

// The tolerance is absolute and applies to each element; a failure names its row and column.
void ExpectMatrixNear(const CMatrix4& actual, const CMatrix4& expected, float tolerance = 1e-5f)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(actual.m[row][column], expected.m[row][column], tolerance)
                << "element " << row << ", " << column;
}

void ExpectVectorNear(const CVector3& actual, const CVector3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(MatrixTest, StorageIsRowMajorWithTranslationInElementsTwelveToFourteen)
{
    const CMatrix4 translation = MatrixTranslation(7.0f, 8.0f, 9.0f);
    // Element [row][column] is at 4 * row + column, so row 3, the translation, starts at 12.
    const float* data = translation.GetData();
    EXPECT_EQ(data[12], 7.0f);
    EXPECT_EQ(data[13], 8.0f);
    EXPECT_EQ(data[14], 9.0f);
    EXPECT_EQ(data[15], 1.0f);
    EXPECT_EQ(kSample.GetData()[1], 2.0f); // m01 follows m00
    EXPECT_EQ(kSample.GetRow(2), (CVector4{9, 10, 11, 12}));
}

TEST(MatrixTest, NewMatrixIsIdentityAndDiagonalSetsOnlyTheDiagonal)
{
    // Starts from a full matrix, so that an element SetIdentity failed to overwrite would show.
    CMatrix4 matrix = kSample;
    matrix.SetIdentity();
    EXPECT_EQ(matrix, CMatrix4{});
    matrix.SetDiagonal(3.0f);
    EXPECT_EQ(matrix, MakeMatrix({3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 3}));
    matrix.SetRows({1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16});
    EXPECT_EQ(matrix, kSample);
}

TEST(MatrixTest, MultiplyFormsTheRowByColumnProduct)
{
    const CMatrix4 b = MakeMatrix({1, 0, 2, 0, 0, 1, 0, 3, 1, 1, 1, 1, 0, 2, 0, 1});
    // Row 0 of kSample (1 2 3 4) against the columns of b.
    const CMatrix4 product = kSample * b;
    // First element: 1 * 1 + 2 * 0 + 3 * 1 + 4 * 0 = 4; second: 1 * 0 + 2 * 1 + 3 * 1 + 4 * 2 =
    // 13.
    EXPECT_EQ(product.GetRow(0), (CVector4{4, 13, 5, 13}));
    EXPECT_EQ(product.GetRow(3), (CVector4{28, 61, 41, 73}));
}

TEST(MatrixTest, MultiplyByIdentityAndIntoAnInputKeepsTheResult)
{
    const CMatrix4 identity;
    CMatrix4 output;
    EXPECT_EQ(kSample.Multiply(identity, output), kSample);
    EXPECT_EQ(identity.Multiply(kSample, output), kSample);

    // The output may be the left or the right operand. A product written straight into it would
    // read elements already overwritten, so both cases are compared with one formed in a separate
    // matrix.
    const CMatrix4 expected = kSample * kInvertible;
    CMatrix4 intoThis = kSample;
    intoThis.Multiply(kInvertible, intoThis);
    EXPECT_EQ(intoThis, expected);
    CMatrix4 intoOther = kInvertible;
    kSample.Multiply(intoOther, intoOther);
    EXPECT_EQ(intoOther, expected);
}

TEST(MatrixTest, ScaleMultipliesEachRowsFirstThreeComponents)
{
    CMatrix4 matrix;
    matrix.Scale(2.0f, 3.0f, 4.0f);
    EXPECT_EQ(matrix, MakeMatrix({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}));

    CMatrix4 sample = kSample;
    sample.Scale(2.0f, 3.0f, 4.0f);
    // Row 3 is (13, 14, 15, 16): the factors 2, 3 and 4 go to the columns, so a translation is
    // scaled too, and the fourth component stays.
    EXPECT_EQ(sample.GetRow(3), (CVector4{26, 42, 60, 16}));
}

TEST(MatrixTest, RotateAboutZTurnsTheFirstThreeRowsAndKeepsTheTranslation)
{
    CMatrix4 matrix = MatrixTranslation(5.0f, 6.0f, 7.0f);
    matrix.RotateAboutZ(kPi / 2.0f);
    // The rotation acts before the existing translation. Multiplied on the right instead, it would
    // turn (5, 6, 7) into (-6, 5, 7).
    ExpectMatrixNear(matrix, MakeMatrix({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1}));
}

TEST(MatrixTest, Matrix3RotationsAreTheUpperLeftOfTheFullRotations)
{
    const float angle = 0.7f;
    CMatrix3 rotation;
    // Captures the rotation by reference, so each call sees what the latest setter left. One
    // object serves all three axes, so every setter has to replace all nine elements, and the
    // comparison is exact.
    auto expectUpperLeft = [&](const CMatrix4& full) {
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                EXPECT_EQ(rotation.m[row][column], full.m[row][column]);
    };
    rotation.SetRotationX(angle);
    expectUpperLeft(MatrixRotationX(angle));
    rotation.SetRotationY(angle);
    expectUpperLeft(MatrixRotationY(angle));
    rotation.SetRotationZ(angle);
    expectUpperLeft(MatrixRotationZ(angle));
    // Follows a rotation about z, so the sines off the diagonal must be cleared for the result to
    // equal a new matrix.
    rotation.SetDiagonal(1.0f);
    EXPECT_EQ(rotation, CMatrix3{});
}

TEST(MatrixTest, RotationsTurnRowVectorsTheDirect3DWay)
{
    CMatrix3 rotation;
    rotation.SetRotationZ(kPi / 2.0f);
    CVector3 v{1.0f, 0.0f, 0.0f};
    v.Transform(rotation);
    ExpectVectorNear(v, {0.0f, 1.0f, 0.0f});

    // Yaw about y turns +z (into the screen) towards +x.
    ExpectVectorNear(Vec3TransformCoord({0, 0, 1}, MatrixRotationY(kPi / 2.0f)), {1, 0, 0});
    // Pitch about x turns +y towards +z.
    ExpectVectorNear(Vec3TransformCoord({0, 1, 0}, MatrixRotationX(kPi / 2.0f)), {0, 0, 1});
}

TEST(MatrixTest, YawPitchRollAppliesRollThenPitchThenYaw)
{
    // One angle at a time ties each argument to its axis: yaw to y, pitch to x, roll to z. The
    // combined case then fixes the order, which single angles can't show.
    ExpectMatrixNear(MatrixRotationYawPitchRoll(0.3f, 0.0f, 0.0f), MatrixRotationY(0.3f));
    ExpectMatrixNear(MatrixRotationYawPitchRoll(0.0f, 0.4f, 0.0f), MatrixRotationX(0.4f));
    ExpectMatrixNear(MatrixRotationYawPitchRoll(0.0f, 0.0f, 0.5f), MatrixRotationZ(0.5f));
    ExpectMatrixNear(MatrixRotationYawPitchRoll(0.3f, 0.4f, 0.5f),
                     MatrixRotationZ(0.5f) * MatrixRotationX(0.4f) * MatrixRotationY(0.3f));
    // Pitch a quarter turn, then yaw a quarter turn: +y goes to +z, then to +x.
    ExpectVectorNear(Vec3TransformCoord({0, 1, 0}, MatrixRotationYawPitchRoll(kPi / 2, kPi / 2, 0)), {1, 0, 0});
}

TEST(MatrixTest, TransposeSwapsRowsAndColumns)
{
    EXPECT_EQ(MatrixTranspose(kSample), MakeMatrix({1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16}));
}

TEST(MatrixTest, InverseUndoesTheTransform)
{
    // An empty result never equals a matrix, so these lines also check that an inverse exists.
    // Whole-number moves and power-of-two scales have exact inverses, hence no tolerance.
    EXPECT_EQ(MatrixInverse(MatrixTranslation(1, 2, 3)), MatrixTranslation(-1, -2, -3));
    EXPECT_EQ(MatrixInverse(MatrixScaling(2, 4, 8)), MatrixScaling(0.5f, 0.25f, 0.125f));

    // Hand-computed: the inverse of a scale of 2 followed by a move of (4, 0, 0).
    const CMatrix4 scaleThenMove = MatrixScaling(2, 2, 2) * MatrixTranslation(4, 0, 0);
    // Forwards x' = 2x + 4, so back x = x' / 2 - 2: the move in the inverse is -2, not -4.
    ExpectMatrixNear(*MatrixInverse(scaleThenMove), MakeMatrix({0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, -2, 0, 0, 1}));

    const std::optional<CMatrix4> inverse = MatrixInverse(kInvertible);
    // Stops the test here when there is no inverse, since the next lines dereference it.
    ASSERT_TRUE(inverse);
    ExpectMatrixNear(kInvertible * *inverse, CMatrix4{});
    ExpectMatrixNear(*inverse * kInvertible, CMatrix4{});
}

TEST(MatrixTest, SingularMatrixHasNoInverse)
{
    EXPECT_FALSE(MatrixInverse(kSample)); // rows in arithmetic progression
    // A new matrix is the identity, so zeroing its diagonal leaves all elements 0.
    CMatrix4 zero;
    zero.SetDiagonal(0.0f);
    EXPECT_FALSE(MatrixInverse(zero));
}

TEST(MatrixTest, PerspectiveFovLHMatchesHandComputedValues)
{
    // Field of view 90 degrees: cot(45) = 1; aspect 2 halves x; depth 1..11.
    const CMatrix4 projection = MatrixPerspectiveFovLH(kPi / 2.0f, 2.0f, 1.0f, 11.0f);
    // The depth scale is far / (far - near) = 11 / 10 and the offset is -near times that. The 1 in
    // row 2 copies z into w for the later division.
    ExpectMatrixNear(projection, MakeMatrix({0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.1f, 1, 0, 0, -1.1f, 0}));
    // The near plane maps to depth 0, the far plane to 1, x and y divide by z.
    ExpectVectorNear(Vec3TransformCoord({2, 1, 1}, projection), {1, 1, 0});
    // Here w = 11, so y = -11 / 11 = -1 and depth = (1.1 * 11 - 1.1) / 11 = 1.
    ExpectVectorNear(Vec3TransformCoord({0, -11, 11}, projection), {0, -1, 1});
}

TEST(MatrixTest, LookAtLHMatchesHandComputedValues)
{
    // From -z towards the origin: no turn, the eye moved to the origin.
    EXPECT_EQ(MatrixLookAtLH({0, 0, -5}, {0, 0, 0}, {0, 1, 0}), MatrixTranslation(0, 0, 5));

    // From (5, 0, 5): view axis (-1, 0, -1)/sqrt 2, right axis (-1, 0, 1)/sqrt 2.
    const float h = std::sqrt(0.5f);
    const CMatrix4 view = MatrixLookAtLH({5, 0, 5}, {0, 0, 0}, {0, 1, 0});
    // The right, up and view axes form the columns. Row 3 is minus the eye's dot product with
    // each: 0 for right and up, and 10h along the view axis, which is the eye's distance of 5 sqrt
    // 2 from the origin.
    ExpectMatrixNear(view, MakeMatrix({-h, 0, -h, 0, 0, 1, 0, 0, h, 0, -h, 0, 0, 0, 10 * h, 1}));
    ExpectVectorNear(Vec3TransformCoord({5, 0, 5}, view), {0, 0, 0});
    ExpectVectorNear(Vec3TransformCoord({0, 0, 0}, view), {0, 0, 10 * h});
}

TEST(MatrixTest, OrthographicProjectionsMatchHandComputedValues)
{
    // Depth is (z - 1) / (3 - 1), giving the scale 0.5 and offset -0.5. The right-handed form only
    // negates the scale, so z = -1 maps to 0 and z = -3 to 1.
    ExpectMatrixNear(MatrixOrthoLH(4, 2, 1, 3), MakeMatrix({0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5f, 0, 0, 0, -0.5f, 1}));
    ExpectMatrixNear(MatrixOrthoRH(4, 2, 1, 3), MakeMatrix({0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.5f, 0, 0, 0, -0.5f, 1}));
    // A 4 x 2 screen rectangle with its origin at the bottom left.
    const CMatrix4 offCenter = MatrixOrthoOffCenterLH(0, 4, 0, 2, 0, 1);
    // x' = 0.5x - 1 takes 0..4 to -1..1, and y' = y - 1 does the same for 0..2.
    ExpectMatrixNear(offCenter, MakeMatrix({0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1}));
    ExpectVectorNear(Vec3TransformCoord({4, 2, 1}, offCenter), {1, 1, 1});
}

TEST(MatrixTest, VectorTransformsKeepOrDivideByW)
{
    CMatrix4 projective;
    projective.m[2][3] = 1.0f; // w = z + 1
    EXPECT_EQ(Vec3Transform({2, 4, 1}, projective), (CVector4{2, 4, 1, 2}));
    EXPECT_EQ(Vec3TransformCoord({2, 4, 1}, projective), (CVector3{1, 2, 0.5f}));

    // A row with w = 1 picks up the translation; with w = 0 the last matrix row adds nothing, so
    // the zero row stays zero.
    CVector4 row{0, 0, 0, 1};
    row.Transform(MatrixTranslation(1, 2, 3));
    EXPECT_EQ(row, (CVector4{1, 2, 3, 1}));
    EXPECT_EQ((CVector4{0, 0, 0, 0}).TransformedBy(MatrixTranslation(1, 2, 3)), (CVector4{0, 0, 0, 0}));
}

TEST(MatrixTest, UnprojectTakesScreenPointsBackToTheWorld)
{
    const CViewportRect viewport{0, 0, 800, 600, 0.0f, 1.0f};
    // Half the field of view is 45 degrees, so the near plane at distance 1 reaches 1 above the
    // axis and 800 / 600 = 4/3 to each side.
    const CMatrix4 projection = MatrixPerspectiveFovLH(kPi / 2.0f, 800.0f / 600.0f, 1.0f, 100.0f);
    const CMatrix4 view = MatrixLookAtLH({0, 0, -5}, {0, 0, 0}, {0, 1, 0});
    const CMatrix4 world;

    // The screen centre lies on the view axis: on the near plane at depth 0,
    // on the far plane at depth 1.
    ExpectVectorNear(*Vec3Unproject({400, 300, 0}, viewport, projection, view, world), {0, 0, -4}, 1e-4f);
    // The eye is at z = -5, so the far plane lies at 95. Depth changes very little near the far
    // plane, so a rounding error there grows into a much larger error in z; hence the wider
    // tolerance.
    ExpectVectorNear(*Vec3Unproject({400, 300, 1}, viewport, projection, view, world), {0, 0, 95}, 1e-2f);
    // The top-left pixel corner is the near plane's top-left corner (y up).
    ExpectVectorNear(*Vec3Unproject({0, 0, 0}, viewport, projection, view, world), {-4.0f / 3.0f, 1, -4}, 1e-4f);

    // A viewport placed at (100, 50) measures from its own corner.
    const CViewportRect placed{100, 50, 800, 600, 0.0f, 1.0f};
    // (500, 350) minus the corner (100, 50) is the centre (400, 300) again.
    ExpectVectorNear(*Vec3Unproject({500, 350, 0}, placed, projection, view, world), {0, 0, -4}, 1e-4f);

    // An all-zero projection makes the combined matrix singular, so there is no point to return.
    CMatrix4 flat;
    flat.SetDiagonal(0.0f);
    EXPECT_FALSE(Vec3Unproject({0, 0, 0}, viewport, flat, view, world));
}

TEST(MatrixTest, NormaliseAndCatmullRom)
{
    EXPECT_EQ(Vec3Normalize({3, 0, 4}), (CVector3{0.6f, 0, 0.8f}));
    // A vector of length 0 comes back as zero, not as the NaN that dividing by its length would
    // give.
    EXPECT_EQ(Vec3Normalize({0, 0, 0}), (CVector3{}));
    EXPECT_EQ(Vec2Normalize({0, -2}), (CVector2{0, -1}));
    EXPECT_EQ(Vec2Normalize({0, 0}), (CVector2{}));

    const CVector3 p0{0, 0, 0}, p1{1, 0, 0}, p2{2, 1, 0}, p3{3, 3, 0};
    // The curve runs from p1 to p2 and hits both exactly; p0 and p3 only shape it. At s = 0.5, y =
    // 0.5 * (0 + 1/2 + 1/4 + 0) = 0.375.
    EXPECT_EQ(Vec3CatmullRom(p0, p1, p2, p3, 0.0f), p1);
    EXPECT_EQ(Vec3CatmullRom(p0, p1, p2, p3, 1.0f), p2);
    // Hand-computed at s = 0.5: 0.5 (2 p1 + (p2 - p0)/2 + (2p0 - 5p1 + 4p2 - p3)/4 + (p3 - 3p2 + 3p1 - p0)/8).
    ExpectVectorNear(Vec3CatmullRom(p0, p1, p2, p3, 0.5f), {1.5f, 0.375f, 0});
}

TEST(MatrixTest, IsNearNeedsEveryComponentStrictlyWithinTheTolerance)
{
    const CVector3 a{1.0f, 2.0f, 3.0f};
    EXPECT_TRUE(a.IsNear({1.25f, 2.0f, 3.0f}, 0.5f));
    // 1, 1.5 and 0.5 are exact in binary, so this really tests equality with the tolerance and not
    // a rounding of it.
    EXPECT_FALSE(a.IsNear({1.5f, 2.0f, 3.0f}, 0.5f)); // a difference equal to the tolerance
    EXPECT_FALSE(a.IsNear({1.0f, 2.0f, 2.25f}, 0.25f));
    // The differences have both signs, so their absolute values must be what counts.
    EXPECT_TRUE(a.IsNear({0.9f, 2.1f, 2.9f}, 0.125f));
}

TEST(MatrixTest, MapPointsLieOnTheGroundPlane)
{
    EXPECT_EQ(ToVector3(CPoint(3, -4)), (CVector3{3.0f, 0.0f, -4.0f}));
    EXPECT_EQ(ToVector3(CFloatPoint(5.5f, 6.0f)), (CVector3{5.5f, 0.0f, 6.0f}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Equality goes by float value: NaN differs from itself, so even vectors holding the same NaN
    // are unequal.
    EXPECT_FALSE(ToVector3(CFloatPoint(nan, 0.0f)) == ToVector3(CFloatPoint(nan, 0.0f)));
}

TEST(MathTablesTest, SineTableHoldsTheSingleFloatValues)
{
    BuildTrigTables();
    const auto& sine = GetSineTable();
    EXPECT_EQ(sine[0], 0.0f);
    EXPECT_EQ(sine[30], 0.5f);
    EXPECT_EQ(sine[90], 1.0f);
    EXPECT_EQ(sine[270], -1.0f);
    // Pi in single precision is a little above pi: sine 180 is slightly
    // negative and sine 360 slightly positive, not 0.
    EXPECT_NEAR(sine[180], -8.742278e-8f, 1e-13f);
    // The tolerance of 1e-13 is far below the value itself, so an entry of 0 would fail.
    EXPECT_NEAR(sine[360], 1.7484555e-7f, 1e-13f);
    EXPECT_NEAR(sine[449], 0.99984771f, 1e-7f); // the cosine of 359 degrees
    for (int d = 0; d < 360; d += 45)
        EXPECT_NEAR(sine[static_cast<size_t>(d + 90)], std::cos(d * kPi / 180.0f), 1e-6f) << d;
}

struct SSegmentCase
{
    // Becomes part of the test's name, so it must be unique and hold no spaces.
    const char* name;
    CLineSegment a;
    CLineSegment b;
    bool crosses;
};

class SegmentsIntersectTest : public ::testing::TestWithParam<SSegmentCase>
{
};

TEST_P(SegmentsIntersectTest, AnswersAsTheSlopeTestDoes)
{
    const SSegmentCase& c = GetParam();
    EXPECT_EQ(SegmentsIntersect(c.a, c.b), c.crosses);
    // Swapping the segments must not change the answer.
    EXPECT_EQ(SegmentsIntersect(c.b, c.a), c.crosses);
}

// A crossing has to lie strictly inside both segments; shared or touching ends don't count. The
// horizontal and vertical segments also expect false, although they meet the diagonal at (1, 1).
// In linesCrossOutsideB the lines meet at x = 1.5, within the first segment but short of the
// second, which starts at x = 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentsIntersectTest,
    ::testing::Values(SSegmentCase{"crossing", {0, 0, 2, 2}, {0, 2, 2, 0}, true},
                      SSegmentCase{"reversedEnds", {2, 2, 0, 0}, {2, 0, 0, 2}, true},
                      SSegmentCase{"meetAtAnEnd", {0, 0, 2, 2}, {2, 2, 4, 0}, false},
                      SSegmentCase{"horizontal", {0, 1, 2, 1}, {0, 0, 2, 2}, false},
                      SSegmentCase{"vertical", {1, 0, 1, 2}, {0, 0, 2, 2}, false},
                      SSegmentCase{"equalSlopes", {0, 0, 2, 2}, {1, 1, 3, 3}, false},
                      SSegmentCase{"linesCrossOutsideB", {0, 0, 2, 2}, {3, 0, 4, -1}, false},
                      SSegmentCase{"endOnTheOther", {0, 0, 2, 2}, {1, 1, 2, 0}, false},
                      SSegmentCase{"steepCrossing", {0, 0, 1, 10}, {0, 10, 1, 0}, true}),
    [](const ::testing::TestParamInfo<SSegmentCase>& info) { return info.param.name; });

TEST(PlaneTest, PlaneFromPointsFollowsTheWinding)
{
    // The ground plane the map picks against: normal up, through the origin.
    const CPlane ground = PlaneFromPoints({0, 0, 1}, {1, 0, 0}, {0, 0, 0});
    // The normal points along (b - a) x (c - a) for points a, b, c in the order given: (1, 0, -1)
    // x (0, 0, -1) = (0, 1, 0).
    EXPECT_EQ(ground, (CPlane{0, 1, 0, 0}));
    EXPECT_EQ(ground.DotCoord({5, 3, 7}), 3.0f);
    // The other winding flips the normal; d is minus the distance of the
    // plane along its normal.
    EXPECT_EQ(PlaneFromPoints({1, 2, 0}, {0, 2, 1}, {0, 2, 0}), (CPlane{0, -1, 0, 2}));
}

TEST(PlaneTest, PlaneIntersectLineUsesTheWholeLine)
{
    const CPlane ground{0, 1, 0, 0};
    // The two points only define the line: both lie above the plane, and the hit at y = 0 is well
    // beyond the second.
    EXPECT_EQ(PlaneIntersectLine(ground, {2, 10, 3}, {2, 9, 3}), (CVector3{2, 0, 3}));
    EXPECT_EQ(PlaneIntersectLine(ground, {0, 4, 0}, {1, 2, 0}), (CVector3{2, 0, 0}));
    EXPECT_FALSE(PlaneIntersectLine(ground, {0, 4, 0}, {1, 4, 5}));
}

TEST(IntersectionTest, IntersectTriReportsWeightsAndDistance)
{
    const CVector3 p0{0, 0, 0}, p1{1, 0, 0}, p2{0, 1, 0};
    const std::optional<CTriangleHit> hit = IntersectTri(p0, p1, p2, {0.25f, 0.5f, -2}, {0, 0, 1});
    ASSERT_TRUE(hit);
    // u and v are the weights of p1 and p2: p0 + 0.25 (p1 - p0) + 0.5 (p2 - p0) is the point hit,
    // (0.25, 0.5, 0).
    EXPECT_EQ(hit->u, 0.25f);
    EXPECT_EQ(hit->v, 0.5f);
    EXPECT_EQ(hit->distance, 2.0f);
    // The distance is in units of the direction's length; both sides count.
    EXPECT_EQ(IntersectTri(p0, p1, p2, {0.25f, 0.5f, -2}, {0, 0, 2})->distance, 1.0f);
    EXPECT_EQ(IntersectTri(p0, p1, p2, {0.25f, 0.5f, 2}, {0, 0, -1})->distance, 2.0f);
    // Edges count as inside.
    EXPECT_TRUE(IntersectTri(p0, p1, p2, {0.5f, 0.5f, -1}, {0, 0, 1}));
}

TEST(IntersectionTest, IntersectTriMisses)
{
    const CVector3 p0{0, 0, 0}, p1{1, 0, 0}, p2{0, 1, 0};
    // Each weight is 1 here and so within range by itself; only their sum of 2 puts the point
    // outside.
    EXPECT_FALSE(IntersectTri(p0, p1, p2, {1, 1, -2}, {0, 0, 1}));      // beside it
    EXPECT_FALSE(IntersectTri(p0, p1, p2, {0.2f, 0.2f, -2}, {0, 0, -1})); // behind the origin
    EXPECT_FALSE(IntersectTri(p0, p1, p2, {0.2f, 0.2f, -2}, {1, 0, 0}));  // parallel
}

TEST(IntersectionTest, BoxBoundProbe)
{
    const CVector3 low{-1, -1, -1}, high{1, 1, 1};
    EXPECT_TRUE(BoxBoundProbe(low, high, {0, 0, -5}, {0, 0, 1}));
    // Runs along the diagonal and enters exactly at the corner (-1, -1, -1), which counts as a
    // hit.
    EXPECT_TRUE(BoxBoundProbe(low, high, {-5, -5, -5}, {1, 1, 1}));
    EXPECT_TRUE(BoxBoundProbe(low, high, {0, 0, 0}, {0, 1, 0})); // from inside
    EXPECT_FALSE(BoxBoundProbe(low, high, {0, 0, -5}, {0, 0, -1})); // pointing away
    EXPECT_FALSE(BoxBoundProbe(low, high, {3, 0, -5}, {0, 0, 1}));  // parallel beside it
    // x is within the box for t from 4 to 6, but z is then only -4.6 to -4.4; it gets there at t =
    // 40, long after x has left.
    EXPECT_FALSE(BoxBoundProbe(low, high, {-5, 0, -5}, {1, 0, 0.1f}));
}

} // namespace
