"""Data directories as pxm leaves them: vehicle files and a chained
history.csv, written here line by line the way pxm writes them."""
import hashlib
import os

HEADER = ["time", "slot", "vehicle", "event", "fuel_added", "maintenance_added", "misc_added", "business_added",
          "personal_added", "odometer_start", "odometer_end", "fuel", "maintenance", "misc", "business_miles",
          "personal_miles", "odometer", "total_miles"]
TOTALS = ["fuel", "maintenance", "misc", "business_miles", "personal_miles", "odometer", "total_miles"]


def csv_line(fields):
    def quoted(f):
        return '"' + f.replace('"', '""') + '"' if any(c in f for c in ',"\r\n') else f
    return ",".join(quoted(f) for f in fields) + "\r\n"


class Vehicle:
    def __init__(self, slot, name, fuel, maintenance, misc, business, personal, odometer):
        self.slot, self.name = slot, name
        self.totals = [fuel, maintenance, misc, business, personal, odometer, business + personal]

    def file_bytes(self):
        return ('"%s",' % self.name + ",".join(str(t) for t in self.totals) + "\r\n").encode("cp437")


class History:
    """Lines appended as pxm appends them, each chained to the one before."""

    def __init__(self):
        self.text = csv_line(HEADER + ["chain"])
        self.chain = ""
        self.vehicles = {}

    def _line(self, when, vehicle, event, amounts):
        row = [when, str(vehicle.slot), vehicle.name, event] + amounts + [str(t) for t in vehicle.totals]
        self.chain = hashlib.sha256((self.chain + "\r\n" + csv_line(row)).encode("utf-8")).hexdigest()
        self.text += csv_line(row + [self.chain])

    def added(self, when, vehicle):
        self.vehicles[vehicle.slot] = vehicle
        self._line(when, vehicle, "added", [""] * 7)

    def expenses(self, when, slot, fuel=0, maintenance=0, misc=0):
        v = self.vehicles[slot]
        v.totals[0] += fuel
        v.totals[1] += maintenance
        v.totals[2] += misc
        self._line(when, v, "expenses", [str(fuel), str(maintenance), str(misc), "", "", "", ""])

    def mileage(self, when, slot, business, personal):
        v = self.vehicles[slot]
        start = v.totals[5]
        v.totals[3] += business
        v.totals[4] += personal
        v.totals[5] += business + personal
        v.totals[6] += business + personal
        self._line(when, v, "mileage", ["", "", "", str(business), str(personal), str(start), str(v.totals[5])])

    def write(self, directory):
        """The history and the vehicle files as its last lines leave them."""
        with open(os.path.join(directory, "history.csv"), "w", newline="", encoding="utf-8") as f:
            f.write(self.text)
        for slot, v in self.vehicles.items():
            with open(os.path.join(directory, "VEH.%03d" % slot), "wb") as f:
                f.write(v.file_bytes())


def two_vans_of(year):
    """Two vehicles through `year`: added in March, saves until December."""
    h = History()
    h.added("%d-03-01T09:00:00+00:00" % year, Vehicle(1, "Blue van", 1234, 56, 789, 4500, 1200, 35200))
    h.added("%d-03-01T09:05:00+00:00" % year, Vehicle(3, "Car", 10, 0, 0, 80, 20, 100))
    h.expenses("%d-04-11T10:00:00+00:00" % year, 1, fuel=45, misc=3)
    h.mileage("%d-06-20T17:30:00+00:00" % year, 3, 120, 30)
    h.expenses("%d-12-30T08:00:00+00:00" % year, 3, maintenance=250)
    h.mileage("%d-12-31T18:00:00+00:00" % year, 1, 300, 45)
    return h


REMINDERS_HEADER = ["number", "slot", "title", "kind", "due_date", "due_odometer", "trigger", "every_months",
                    "every_miles", "schedule", "anchor_date", "warn_days", "warn_miles", "last_date", "last_odometer",
                    "last_note", "last_chain"]
SERVICES_HEADER = ["time", "number", "slot", "vehicle", "title", "event", "date", "odometer", "note", "chain"]


def write_oil_change(directory, year):
    """reminders.csv and services.csv as pxm leaves them: the van's oil
    change every 5000 miles, done once in June of `year`."""
    done = ["%d-06-01T12:00:00+00:00" % year, "1", "1", "Blue van", "Oil change", "done", "%d-06-01" % year, "35300",
            "Smith's garage"]
    chain = hashlib.sha256(("\r\n" + csv_line(done)).encode("utf-8")).hexdigest()
    reminder = ["1", "1", "Oil change", "service", "", "40300", "first", "", "5000", "completion", "", "30", "500",
                "%d-06-01" % year, "35300", "Smith's garage", chain]
    with open(os.path.join(directory, "reminders.csv"), "w", newline="", encoding="utf-8") as f:
        f.write(csv_line(REMINDERS_HEADER) + csv_line(reminder))
    with open(os.path.join(directory, "services.csv"), "w", newline="", encoding="utf-8") as f:
        f.write(csv_line(SERVICES_HEADER) + csv_line(done + [chain]))
